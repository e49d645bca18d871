/*
 * Asks three independent sources in turn, Qt's modal widget, the platform's modal session and the
 * application's modal window; a missing application object counts as no window.
 */
#include "Tessellaray/Source/Core/TLModalState.h"

#include "Platform/Application/Application.h"
#include "Platform/Application/ModalSession.h"
#include "Platform/Windows/Window.h"

#include <QApplication>

bool TLModalState::isModal()
{
    const platform::Application *app = platform::Application::shared();
    return QApplication::activeModalWidget() || platform::ModalSession::current() || (app && app->modalWindow());
}
