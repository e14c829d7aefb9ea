/*
 * Times HTTP probes against the Date headers they bring back and keeps the resulting offset for
 * the rest of the program. A measurement goes from measure() to startRound(), then through
 * probeAnswered() for each probe; the round's last one leads to another round or to
 * finishMeasurement(). Bounds gather in m_candidate and replace m_estimate only on success, so
 * siteNow() keeps using the earlier estimate during a measurement and after a failed one. Callers
 * of ensureFresh() share the measurement under way.
 */
#include "SiteClock.h"

#include "BidServices.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "core/MRegistry.h"
#include "core/ServiceAddress.h"
#include "core/TraceLog.h"
#include "http/HttpDate.h"

#include <QTimer>

namespace
{
// The single first probe counts as a round: ideally the bounds go from 1000 ms to 100 to 10, which
// is under TargetWidthMs.
constexpr int kMaxRounds = 3;
constexpr qint64 kMaxAnswerBytes = 64 * 1024;
constexpr qint64 kBelievableMs = 24 * 60 * 60 * 1000;

// Send times and ages use the system clock directly, while siteNow() goes through Clock::now(),
// which tests can move.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString signedSeconds(qint64 ms)
{
    return (ms >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(qAbs(ms) / 1000.0, 'f', 3);
}
} // namespace

SiteClock::SiteClock(QObject* parent)
    : QObject(parent)
{
}

SiteClock::~SiteClock() = default;

// Settings that cannot be read count as on, as does an empty value.
bool SiteClock::isEnabled()
{
    try {
        const QString value = GetSettingString(QStringLiteral("Bidlark"), QStringLiteral("Services"),
                                               QStringLiteral("SiteClock"), QStringLiteral("1"))
                                  .trimmed()
                                  .toLower();
        return value != QLatin1String("0") && value != QLatin1String("false") && value != QLatin1String("off");
    } catch (const AppError&) {
        return true;
    }
}

QDateTime SiteClock::siteNow() const
{
    return Clock::now().addMSecs(offsetMs());
}

qint64 SiteClock::ageMs() const
{
    return m_measuredAt < 0 ? -1 : nowMs() - m_measuredAt;
}

void SiteClock::ensureFresh(qint64 maxAgeMs, qint64 deadlineMs, QObject* context, std::function<void()> done)
{
    const qint64 age = ageMs();
    // A negative age means this computer's clock was set back since the measurement, so the
    // estimate counts as stale.
    if (!isEnabled() || (age >= 0 && age <= maxAgeMs && isKnown())) {
        // Goes through the event loop, so done never runs inside the caller's own call.
        QTimer::singleShot(0, context, std::move(done));
        return;
    }
    m_waiting.append({context, std::move(done)});
    if (!m_measuring) {
        measure(deadlineMs);
    } else {
        // The tightest deadline holds for all who wait; it is compared when a round ends, to
        // decide on the next.
        m_deadlineMs = qMin(m_deadlineMs, deadlineMs);
    }
}

void SiteClock::measure(qint64 deadlineMs)
{
    if (m_measuring) {
        return;
    }
    m_measuring = true;
    m_deadlineMs = deadlineMs;
    m_round = 0;
    m_candidate.clear();
    m_lastProbeError.clear();
    // A first answer bounds the site's clock to a second.
    startRound({nowMs()});
}

void SiteClock::startRound(const QList<qint64>& sendTimes)
{
    const QString base = ServiceAddress::trimmedBase(m_base.isEmpty() ? BidServices::bidBase() : m_base);
    const QUrl url(base + QLatin1Char('/'));
    m_answered = 0;
    for (const qint64 sendAt : sendTimes) {
        const quint64 probe = m_nextProbe++;
        OnceRequest& request
            = *m_probes
                   .emplace(probe, OnceRequest::create("HEAD", url, {{"Accept", "*/*"}}, QByteArray(), kMaxAnswerBytes))
                   .first->second;
        // The answer and the timer below both lead to probeAnswered(); the first to come ends the
        // probe. Numbers are not reused, so the later one finds nothing.
        request.start(sendAt, [this, probe](const OnceRequest::Answer& answer) { probeAnswered(probe, answer); });
        // Every probe ends, answered or not.
        QTimer::singleShot(int(qMax<qint64>(0, sendAt - nowMs()) + ProbeTimeoutMs), this, [this, probe] {
            OnceRequest::Answer none;
            none.error = QStringLiteral("no answer within %1 s").arg(ProbeTimeoutMs / 1000);
            probeAnswered(probe, none);
        });
    }
}

void SiteClock::probeAnswered(quint64 probe, const OnceRequest::Answer& answer)
{
    const auto found = m_probes.find(probe);
    if (found == m_probes.end()) {
        return;
    }
    // Ending the request inside its own continuation is allowed (OnceRequest).
    const std::unique_ptr<OnceRequest> ended = std::move(found->second);
    m_probes.erase(found);
    const std::optional<qint64> date = HttpDate::parse(answer.header("Date"));
    if (answer.ok() && date && answer.writtenAtMs > 0) {
        m_candidate.add(answer.writtenAtMs, answer.answeredAtMs, *date);
    } else if (!answer.ok()) {
        m_lastProbeError = answer.error;
    } else if (!date) {
        m_lastProbeError = QStringLiteral("its answer has no Date header");
    }
    if (!m_probes.empty()) {
        return;
    }
    ++m_round;
    const SiteClockEstimate& estimate = m_candidate;
    // The next round starts after a round trip, and must end before the deadline.
    const qint64 earliest = nowMs() + qMax<qint64>(50, estimate.roundTripMs());
    // Probes leave within a second of earliest; two round trips and 100 ms are allowed for their
    // answers. With a round trip of 80 ms, the round is taken to end 1340 ms from now.
    const qint64 roundEnds = earliest + 1000 + 2 * estimate.roundTripMs() + 100;
    if (estimate.isKnown() && estimate.width() > TargetWidthMs && m_round < kMaxRounds && roundEnds < m_deadlineMs) {
        startRound(estimate.probeTimes(earliest, ProbesPerRound));
        return;
    }
    finishMeasurement();
}

void SiteClock::finishMeasurement()
{
    // Reset before the signals and continuations, so that they can start a new measurement.
    m_measuring = false;
    if (m_candidate.isKnown() && qAbs(m_candidate.offsetMs()) > kBelievableMs) {
        // Not a site's clock that is off, but an answer that is wrong (a proxy
        // or a broken server): a day off would make every auction look ended.
        m_lastProbeError = QStringLiteral("its Date headers are %1 s off this computer's clock, more than a day")
                               .arg(signedSeconds(m_candidate.offsetMs()));
        m_candidate.clear();
    }
    if (m_candidate.isKnown()) {
        m_estimate = m_candidate;
        m_measuredAt = m_estimate.measuredAtMs();
        m_failure.clear();
        traceLog(QStringLiteral("Site clock %1 s (between %2 and %3 s), round trip %4 ms, from %5 answers")
                     .arg(signedSeconds(m_estimate.offsetMs()), signedSeconds(m_estimate.offsetLowMs()),
                          signedSeconds(m_estimate.offsetHighMs()))
                     .arg(m_estimate.roundTripMs())
                     .arg(m_estimate.answers()));
        Q_EMIT measured(m_estimate);
    } else {
        // m_estimate and m_measuredAt stay as they were, so an earlier offset remains in use and
        // goes on ageing.
        m_failure = m_lastProbeError.isEmpty() ? QStringLiteral("no answer") : m_lastProbeError;
        traceLog(QStringLiteral("The site's clock could not be read: ") + m_failure);
        Q_EMIT failed(m_failure);
    }
    // Taken out first: a continuation that calls ensureFresh() again joins a new list, not the one
    // being walked.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting& one : waiting) {
        if (one.context) {
            one.done();
        }
    }
}
