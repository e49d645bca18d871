#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslServer>

// A report server on 127.0.0.1 over HTTPS with the committed test certificate. It answers each
// request with the next of the answers it was given and keeps what it received.
class TestReportServer : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        QByteArray location;
        // Never answers: the client's time-out must end the request.
        bool hang = false;
    };
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    TestReportServer();
    bool listen();
    // "127.0.0.1:<port>", the form of the preference "CrashReportHost".
    QString host() const;
    static QString certificatePath();

    void addAnswer(const Answer &answer) { m_answers.append(answer); }
    QList<Request> requests() const { return m_requests; }

private:
    void serve(QSslSocket *socket);

    QSslServer m_server;
    QList<Answer> m_answers;
    QList<Request> m_requests;
};
