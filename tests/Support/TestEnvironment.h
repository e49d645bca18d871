#pragma once

#include <QString>

namespace tl::test {

// Points HOME and every XDG folder at a fresh temporary folder, so that test runs never see
// each other's preferences, state or keyring, nor the developer's own.
void isolateEnvironment();

// The folder that holds the current test folder's sources and fixtures.
QString sourceDir();

// The temporary home made by isolateEnvironment().
QString homeDir();

} // namespace tl::test
