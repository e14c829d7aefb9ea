#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A real CalDAV server (Radicale, from the Debian package) for one test: on a
// free port of 127.0.0.1, with one user whose plain password is in an htpasswd
// file, owner-only rights and a storage folder of its own. It is stopped when
// the object goes.
class RadicaleServer
{
public:
    explicit RadicaleServer(QString user = QStringLiteral("alice"), QString password = QStringLiteral("s3cret:pw"));
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Starts the server and waits until it answers HTTP, at most timeoutMs.
    // False when it does not; error() says why (with the server's output).
    bool start(int timeoutMs = 30000);
    const QString& error() const { return m_error; }

    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"
    const QString& user() const { return m_user; }
    const QString& password() const { return m_password; }

    // Creates the calendar collection /USER/name/ (MKCALENDAR) and gives its
    // address; an empty URL when the server refuses (error() says why).
    QUrl makeCalendar(const QString& name);

    // One request to the server with the user's login, waited for at most 10 s;
    // the HTTP status (0 when none came) and the body.
    int request(const QByteArray& method, const QUrl& url, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {}, QByteArray* answer = nullptr);

private:
    bool startOnce(int timeoutMs);

    QString m_user;
    QString m_password;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
