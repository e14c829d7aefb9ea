#pragma once

#include <QString>

// Makes sure only one program places the due bids of a program folder: the
// desktop program or `bidlark-cli run`, whichever starts first, holds a lock
// on "bidlark.scheduler.lock" in the folder for as long as it runs; the file
// names the holder, so another program can say who it is.
class SchedulerLock
{
public:
    // programName names this program in the file ("Bidlark", "bidlark-cli run").
    explicit SchedulerLock(const QString& programName);
    ~SchedulerLock();
    SchedulerLock(const SchedulerLock&) = delete;
    SchedulerLock& operator=(const SchedulerLock&) = delete;

    // Takes the lock without waiting; true when this program now holds it.
    bool acquire();
    bool isHeld() const { return m_fd >= 0; }
    // Who holds the lock, as the file names it ("bidlark-cli run, process 1234"),
    // or why it could not be taken.
    QString holder() const { return m_holder; }

    static QString path();

private:
    QString m_programName;
    int m_fd = -1;
    QString m_holder;
};
