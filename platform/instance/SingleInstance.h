#pragma once

#include <QObject>

class QLocalServer;

// One running program per user: the first instance listens on a local socket
// in the user's runtime folder; a later one asks it to show itself and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key names the program ("bidlark"); the socket is per user.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance. False when another
    // instance answered: it has been asked to show itself.
    bool claim();

    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another start of the program asked the running one to show itself.
    void activationRequested();

private:
    bool askRunningInstance();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
