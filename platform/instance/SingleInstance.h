#pragma once

#include <QObject>

class QLocalServer;

// One running program per user: the first instance listens on a local socket
// "<key>.socket" in a folder private to the user; a later one asks it to show
// itself and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // key names the program ("bidlark"). The files go to the runtime folder
    // when it is private to the user, else to a private folder of our own.
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    // The same in folder, which is created when missing and used only when it
    // is private to the user.
    SingleInstance(const QString& key, const QString& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the running instance, or when there is no
    // private folder (the program then runs, but a later start cannot find
    // it). False when another instance runs: it has been asked to show itself.
    bool claim();

    // Empty when there is no private folder.
    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another start of the program asked the running one to show itself.
    void activationRequested();

private:
    bool askRunningInstance();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
