#pragma once

#include <QString>

// The lock that makes a process the running instance: an exclusive flock on a
// file held open for the life of the object. The kernel drops it when the
// process ends, however it ends, so a lock file left behind means nothing.
class InstanceLock
{
public:
    enum class State { Held, HeldElsewhere, Failed };

    explicit InstanceLock(const QString& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting. Held stays Held until the object goes.
    State tryLock();
    bool isHeld() const { return m_fd >= 0; }
    // Why the last tryLock failed.
    QString error() const { return m_error; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
