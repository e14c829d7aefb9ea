#pragma once

#include <QByteArray>
#include <QObject>

#include <map>
#include <memory>

class InstanceLock;
class QSocketNotifier;

// One running program per user. The instance is whoever holds the lock file
// "<key>.lock" in a folder private to the user; it listens on "<key>.socket"
// beside it (a local stream socket, watched on the event loop). A later start
// finds the lock taken, asks the running instance to show itself and ends.
// Both sides check through the kernel that the other end of the socket runs
// as the same user.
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

    // What a later start asks of the running instance: to show itself, or to
    // capture the browser's auction pages (the desktop entry's action).
    enum class Request { Show, Capture };
    void setRequest(Request request) { m_request = request; }

    // True when this process is now the running instance, or when there is no
    // private folder (the program then runs, but a later start cannot find
    // it). False when another instance runs: it has been asked to show itself
    // (or what setRequest() named).
    bool claim();

    // Empty when there is no private folder.
    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another start of the program asked the running one to show itself.
    void activationRequested();
    // Another start asked the running one to capture the browser's pages.
    void captureRequested();

private:
    enum class Answer { Shown, Stranger, None };
    // One accepted caller of this user's: its socket and the bytes of a line not yet ended.
    struct Caller {
        std::unique_ptr<QSocketNotifier> readable;
        QByteArray pending;
    };

    Answer askRunningInstance();
    void listen();
    void acceptCallers();
    void readCaller(int fd);
    void dropCaller(int fd);

    QString m_socketPath;
    std::unique_ptr<InstanceLock> m_lock;
    int m_server = -1;
    std::unique_ptr<QSocketNotifier> m_serverReadable;
    std::map<int, Caller> m_callers;
    Request m_request = Request::Show;
};
