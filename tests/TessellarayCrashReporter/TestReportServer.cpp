/*
 * Runs an HTTPS server inside the test process that replies from a queue of prepared answers. The
 * constructor loads the certificate and key, and listen() then takes a free port, which host()
 * reports. For each connection serve() gathers bytes until a request is whole, records it and
 * writes the next answer. All this is driven by signals, so an event loop must run while a client
 * waits.
 */
#include "tests/TessellarayCrashReporter/TestReportServer.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace {

// Without TL_TEST_SOURCE_DIR the path would start at the root, as in "/test-server.pem".
QString fixture(const char *name)
{
    return qEnvironmentVariable("TL_TEST_SOURCE_DIR") + u'/' + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TestReportServer::TestReportServer()
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(readAll(certificatePath())));
    tls.setPrivateKey(QSslKey(readAll(fixture("test-server.key")), QSsl::Rsa));
    // Concerns the client's side only: the server asks clients for no certificate.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(tls);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several connections, so the queue is emptied until it yields
        // null.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            serve(qobject_cast<QSslSocket *>(socket));
    });
}

bool TestReportServer::listen()
{
    // Port 0 lets the system choose, so host() is meaningful only after this has succeeded.
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString TestReportServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
}

QString TestReportServer::certificatePath()
{
    return fixture("test-server.pem");
}

void TestReportServer::serve(QSslSocket *socket)
{
    // Holds the bytes between readyRead signals and lives exactly as long as the socket.
    auto *buffer = new QByteArray;
    connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        // A request may arrive in pieces; nothing is consumed until the headers are complete.
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing header counts as 0. With headerEnd 100 and a length of 20, the request is
        // whole at 124 bytes.
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (buffer->size() < headerEnd + 4 + length)
            return;
        request.body = buffer->mid(headerEnd + 4, length);
        buffer->remove(0, headerEnd + 4 + length);
        m_requests.append(request);

        // With no answer queued, the client gets 200 OK and an empty body.
        const Answer answer = m_answers.isEmpty() ? Answer() : m_answers.takeFirst();
        if (answer.hang)
            return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + answer.reason + "\r\n";
        if (!answer.location.isEmpty())
            response += "Location: " + answer.location + "\r\n";
        response += "Content-Type: text/xml\r\nContent-Length: " + QByteArray::number(answer.body.size())
                    + "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(response);
        // Closes only after the pending response has been written.
        socket->disconnectFromHost();
    });
}
