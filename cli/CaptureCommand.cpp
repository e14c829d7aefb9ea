#include "CaptureCommand.h"

#include "CliCommand.h"
#include "calendar/Calendar.h"
#include "capture/AuctionCapture.h"
#include "capture/CalendarSettings.h"
#include "capture/EbayDomain.h"
#include "capture/PageSource.h"

#include <QEventLoop>

#include <memory>

const char* const CaptureCommand::usage = "capture";

int CaptureCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        return cliUsage(err, "capture");
    }
    const PageSource::Chosen source = PageSource::choose([&err](const QString& url, const QString& reason) {
        err << "page left out: " << url << ": " << reason << '\n';
    });
    if (!source.pages) {
        return cliFail(err, QStringLiteral("bidlark-cli: ") + source.refusal);
    }

    QEventLoop loop;
    std::unique_ptr<Calendar> calendar;
    CalendarSettings::open(&loop, [&](std::unique_ptr<Calendar> opened, const QString& error) {
        if (!opened) {
            err << "no calendar: " << error << '\n';
        }
        calendar = std::move(opened);
        loop.quit();
    });
    loop.exec();

    AuctionCapture::Hooks hooks;
    // Without a desktop there is no window to review a reminder in: it is saved as it is.
    hooks.displayAppointment = [](const CalendarItem&, std::function<void()> done) {
        done();
    };
    hooks.alert = [&out](const QString& message) {
        out << QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << "\n\n";
        out.flush();
    };
    AuctionCapture capture(*source.pages, calendar.get(), EbayDomain::domain(), hooks);
    bool completed = false;
    QString why;
    QObject::connect(&capture, &AuctionCapture::finished, &loop, [&](bool ok, const QString& reason) {
        completed = ok;
        why = reason;
        loop.quit();
    });
    capture.run();
    // Every step of the run has its time limit.
    loop.exec();

    out << capture.appointmentsSaved() << " reminder(s) saved in "
        << (calendar ? calendar->describe() : QStringLiteral("no calendar")) << ", " << capture.alertsShown()
        << " alert(s)\n";
    if (!completed) {
        return cliFail(err, QStringLiteral("bidlark-cli: the capture stopped: ") + why);
    }
    return 0;
}
