#pragma once

namespace platform {
class Window;
}

// Title order of windows: each window's title, or its document's display name when the title
// is empty, compared without case and with runs of digits by value ("b9" before "b10").
// Negative, 0 or positive as the first window sorts before, with or after the second.
int CompareWindowsByTitle(const platform::Window *first, const platform::Window *second);
