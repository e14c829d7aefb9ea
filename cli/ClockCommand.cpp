/*
 * Measures the site's clock once and prints the offset with its bounds. SiteClock works through
 * signals, so run() holds a local event loop until the measurement has succeeded or failed and
 * then reads the result from the clock object.
 */
#include "ClockCommand.h"

#include "CliCommand.h"
#include "bidding/BidServices.h"
#include "bidding/SiteClock.h"
#include "core/ServiceAddress.h"

#include <QDateTime>
#include <QEventLoop>

const char* const ClockCommand::usage = "clock";

namespace
{
// As long as a measurement may take: the first answer and three rounds.
constexpr qint64 kMeasureMs = 15000;

// The sign is written apart from the absolute value, so zero and positive offsets show a plus:
// 1500 gives "+1.500 s", -250 gives "-0.250 s".
QString seconds(qint64 ms)
{
    return (ms >= 0 ? QStringLiteral("+") : QStringLiteral("-")) + QString::number(qAbs(ms) / 1000.0, 'f', 3)
        + QStringLiteral(" s");
}
} // namespace

int ClockCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        return cliUsage(err, "clock");
    }
    const QString site = ServiceAddress::trimmedBase(BidServices::bidBase());
    SiteClock clock;
    QEventLoop loop;
    // Both outcomes end the same loop; isKnown() tells them apart afterwards.
    QObject::connect(&clock, &SiteClock::measured, &loop, &QEventLoop::quit);
    QObject::connect(&clock, &SiteClock::failed, &loop, &QEventLoop::quit);
    // measure() takes a point in time, not a duration: now plus 15 seconds, in milliseconds since
    // the epoch.
    clock.measure(QDateTime::currentMSecsSinceEpoch() + kMeasureMs);
    loop.exec();
    if (!clock.isKnown()) {
        return cliFail(
            err, QStringLiteral("bidlark-cli clock: the clock of %1 could not be read: %2").arg(site, clock.failure()));
    }
    const SiteClockEstimate& estimate = clock.estimate();
    out << "site clock " << seconds(estimate.offsetMs()) << " (between " << seconds(estimate.offsetLowMs()) << " and "
        << seconds(estimate.offsetHighMs()) << "), round trip " << estimate.roundTripMs() << " ms, "
        << estimate.answers() << " answers from " << site << '\n';
    // The setting does not stop the measurement here; it only adds this note to the result.
    if (!SiteClock::isEnabled()) {
        out << "The setting SiteClock is off: bids are timed by this computer's clock.\n";
    }
    out.flush();
    return 0;
}
