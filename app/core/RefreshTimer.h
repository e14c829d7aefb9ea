#pragma once

#include <QObject>

class QTimer;

// The one-shot reload of the bid list some seconds after the main window's
// load. Starting it again replaces a pending one; it never restarts itself.
class RefreshTimer : public QObject
{
    Q_OBJECT
public:
    static RefreshTimer& instance();

    // Starts the timer and keeps its identifier in gRefreshTimer.
    void StartRefreshTimer(int intervalMs);
    bool isActive() const;

Q_SIGNALS:
    // RefreshTimerProc: the timer stopped itself; the bid list is due.
    void refreshDue();

private:
    explicit RefreshTimer(QObject* parent = nullptr);
    void RefreshTimerProc();

    QTimer* m_timer;
};
