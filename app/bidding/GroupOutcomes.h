#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

// Finds out whether the auctions of snipe groups that were bid on were won:
// once such an auction has ended on the site's clock, its item page is read,
// and the stored account as its high bidder means won, anyone else lost. The
// outcome is stored in the auction file (a win marks the group's auctions
// not bid on as "group-won" in the same change) and told once. A page that
// cannot be read, or that names no high bidder, is read again at the next check; at start-up the first
// check reads every outcome still missing. One read per auction at a time.
class GroupOutcomes : public QObject
{
    Q_OBJECT
public:
    explicit GroupOutcomes(QObject* parent = nullptr);

    void setStepTimeoutMs(int ms) { m_stepTimeoutMs = ms; }
    // Starts the reads that are due at siteNow (the present on the site's clock).
    void check(const QDateTime& siteNow);
    int readsRunning() const { return int(m_reading.size()); }

Q_SIGNALS:
    // What the user is told: an outcome, or why it is not known yet.
    void told(const QString& itemNumber, const QString& text);

private:
    void read(const QString& itemNumber, const QString& group);
    void readWith(const QString& itemNumber, const QString& group);
    void readFailed(const QString& itemNumber, const QString& group, const QString& why);

    int m_stepTimeoutMs = 60000;
    QSet<QString> m_reading;
    QSet<QString> m_failureTold;
    QHash<QString, int> m_failures; // reads failed in a row
    QHash<QString, qint64> m_notBefore; // no new read before then (ms since the epoch)
    QString m_userId;
    bool m_accountLoaded = false;
};
