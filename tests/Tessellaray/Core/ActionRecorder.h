#pragma once

#include "Platform/Actions/Responder.h"

#include <QObject>
#include <QStringList>

// A target that answers the given actions by noting their names and senders.
class ActionRecorder : public QObject, public platform::Responder
{
public:
    explicit ActionRecorder(const QStringList &actions)
    {
        for (const QString &action : actions) {
            addActionHandler(action, [this, action](QObject *sender) {
                received.append(action);
                senders.append(sender);
            });
        }
    }

    QStringList received;
    QList<QObject *> senders;
};
