#pragma once

#include "SiteClockEstimate.h"
#include "browser/OnceRequest.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

// The auction site's clock as the bidding engine keeps it: measured from the
// Date headers of small requests to the bid host (HEAD "/"), in rounds of
// requests timed so that the site's second changes while they travel (each
// round cuts the bounds to a tenth), until they are narrower than
// TargetWidthMs, no further round fits before the deadline, or three rounds
// have run. Bid moments, the due check and the end are read on it. With the
// setting SiteClock off, or before a first measurement succeeds, it is this
// computer's clock.
class SiteClock : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 TargetWidthMs = 20;
    static constexpr int ProbesPerRound = 9;
    static constexpr int ProbeTimeoutMs = 10000;

    explicit SiteClock(QObject* parent = nullptr);
    ~SiteClock() override;

    // The setting SiteClock (section Services): on unless "0", "false" or "off".
    static bool isEnabled();
    // Where the probes go: the bid host's root; empty base: the BidAddress setting.
    void setBase(const QString& base) { m_base = base; }

    bool isKnown() const { return m_estimate.isKnown(); }
    const SiteClockEstimate& estimate() const { return m_estimate; }
    // What to add to this computer's clock for the site's (0 while unknown).
    qint64 offsetMs() const { return isKnown() ? m_estimate.offsetMs() : 0; }
    // What to add to a request's send time for the site's time on its arrival.
    qint64 sendOffsetMs() const { return isKnown() ? m_estimate.sendOffsetMs() : 0; }
    // The site's present time (this computer's clock, test seam included, moved by the offset).
    QDateTime siteNow() const;
    // Why the last measurement gave no estimate; empty after one that did.
    const QString& failure() const { return m_failure; }
    // How old the estimate is, in ms; -1 without one.
    qint64 ageMs() const;
    bool isMeasuring() const { return m_measuring; }

    // done runs later on this thread once an estimate no older than maxAgeMs
    // is there, or once a measurement ends without one (failure() says why);
    // a measurement started for it ends by deadlineMs (ms since the epoch) at
    // the latest. With the setting off, done comes at once.
    void ensureFresh(qint64 maxAgeMs, qint64 deadlineMs, QObject* context, std::function<void()> done);
    // Measures now (a deadline as above).
    void measure(qint64 deadlineMs);

Q_SIGNALS:
    // After each measurement that gave an estimate.
    void measured(const SiteClockEstimate& estimate);
    // After one that did not.
    void failed(const QString& reason);

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> done;
    };
    void startRound(const QList<qint64>& sendTimes);
    void probeAnswered(quint64 probe, const OnceRequest::Answer& answer);
    void finishMeasurement();

    QString m_base;
    SiteClockEstimate m_estimate;
    SiteClockEstimate m_candidate;
    QString m_failure;
    qint64 m_measuredAt = -1;
    bool m_measuring = false;
    qint64 m_deadlineMs = 0;
    int m_round = 0;
    int m_answered = 0;
    QString m_lastProbeError;
    // The probes of the round under way, by number.
    std::map<quint64, std::unique_ptr<OnceRequest>> m_probes;
    quint64 m_nextProbe = 0;
    QList<Waiting> m_waiting;
};
