/*
 * Turns the base's ordinary window into a floating tool window.
 */
#include "Platform/Windows/Panel.h"

namespace platform {

Panel::Panel(QWidget *parent) : Window(parent)
{
    setWindowFlags(Qt::Tool);
    setLevel(FloatingLevel);
}

} // namespace platform
