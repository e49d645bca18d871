// The message a second launch hands to the running instance over the single-instance socket.

#include "fuzz/FuzzSupport.h"

#include "Platform/Application/SingleInstance.h"

using platform::SingleInstance;

namespace tl::fuzz {

QList<QByteArray> seeds()
{
    // One message carries two paths, one of them with a space, and the other carries none, so both
    // shapes start the corpus.
    return {
        SingleInstance::messageBody({QStringLiteral("/home/someone/a.jpg"), QStringLiteral("/tmp/b c.png")},
                                    SingleInstance::browseAction),
        SingleInstance::messageBody({}, SingleInstance::openAction)};
}

void run(const QByteArray &input)
{
    QStringList paths;
    QString action;
    // Refusing the input is a proper outcome; the checks below hold for accepted messages.
    if (!SingleInstance::readMessageBody(input, &paths, &action))
        return;
    check(SingleInstance::isKnownAction(action), "a message was taken with an unknown action");
    QStringList again;
    QString againAction;
    // The reading comes first in the condition because it fills the values compared after it.
    // Paths and action are compared, not bytes, so an input may differ from the form written here.
    check(SingleInstance::readMessageBody(SingleInstance::messageBody(paths, action), &again, &againAction) &&
              again == paths && againAction == action,
          "a message that reads does not survive being written again");
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
