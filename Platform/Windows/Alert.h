#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

class Window;

// A question to the user: a message, an informative text, buttons (the first is the default)
// and an optional "Do not show this message again" box. runModal() answers
// FirstButtonReturn + the index of the chosen button.
class Alert
{
public:
    enum Style { Warning, Informational, Critical };
    static constexpr int FirstButtonReturn = 1000;

    QString messageText;
    QString informativeText;
    Style alertStyle = Warning;
    bool showsSuppressionButton = false;
    // Whether the suppression box is ticked; set when the alert ends.
    bool suppressionButtonChecked = false;

    void addButton(const QString &title) { m_buttons.append(title); }
    QStringList buttons() const { return m_buttons; }

    int runModal();
    // As a sheet over the window (window-modal); the handler gets the answer.
    void beginSheetModalForWindow(Window *window, const std::function<void(int)> &handler);

    // Tests answer alerts through this instead of a dialog; it may tick the suppression box.
    using Responder = std::function<int(Alert &)>;
    static void setTestResponder(Responder responder);

private:
    int run(Window *window);

    QStringList m_buttons;
};

} // namespace platform
