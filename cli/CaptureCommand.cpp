#include "CaptureCommand.h"

#include "CliCommand.h"
#include "TerminalText.h"
#include "calendar/Calendar.h"
#include "capture/AuctionCapture.h"
#include "capture/CalendarSettings.h"
#include "capture/EbayDomain.h"
#include "capture/PageSource.h"
#include "core/AppError.h"
#include "core/Startup.h"

#include <QEventLoop>

#include <memory>

const char* const CaptureCommand::usage = "capture";

namespace
{
// An alert's three lines ("Bidlark has set Item: ...", "Description: ...",
// "Expires: ..."), the page's text in them escaped: only the breaks the
// capture puts between them are printed as line breaks.
QString alertLines(const QString& message)
{
    const qsizetype description = message.indexOf(QLatin1String("\r\nDescription: "));
    const qsizetype expires = message.lastIndexOf(QLatin1String("\r\nExpires: "));
    if (description < 0 || expires <= description) {
        return TerminalText::escaped(message);
    }
    return TerminalText::escaped(message.left(description)) + QLatin1Char('\n')
        + TerminalText::escaped(message.mid(description + 2, expires - description - 2)) + QLatin1Char('\n')
        + TerminalText::escaped(message.mid(expires + 2));
}
} // namespace

int CaptureCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (!args.isEmpty()) {
        return cliUsage(err, "capture");
    }
    PageSource::Chosen source;
    QString domain;
    try {
        // The first-run settings the desktop program writes at its start:
        // the capture reads them.
        Startup::SaveDefaultSettings();
        source = PageSource::choose([&err](const QString& url, const QString& reason) {
            err << "page left out: " << TerminalText::escaped(url) << ": " << TerminalText::escaped(reason) << '\n';
        });
        domain = EbayDomain::domain();
    } catch (const AppError& error) {
        return cliFail(
            err, QStringLiteral("bidlark-cli: the capture stopped: its settings cannot be read: ") + error.toString());
    }
    if (!source.pages) {
        return cliFail(err, QStringLiteral("bidlark-cli: ") + source.refusal);
    }

    QEventLoop loop;
    std::unique_ptr<Calendar> calendar;
    QString calendarError;
    CalendarSettings::open(&loop, [&](std::unique_ptr<Calendar> opened, const QString& error) {
        calendar = std::move(opened);
        calendarError = error;
        loop.quit();
    });
    loop.exec();
    // A calendar that is set but cannot be opened ends the capture before it starts.
    if (!calendar) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli: the capture stopped: %1: %2")
                           .arg(CalendarSettings::describe(), calendarError));
    }

    AuctionCapture::Hooks hooks;
    // Without a desktop there is no window to review a reminder in: it is saved as it is.
    hooks.displayAppointment = [](const CalendarItem&, std::function<void()> done) {
        done();
    };
    hooks.alert = [&out](const QString& message) {
        out << alertLines(message) << "\n\n";
        out.flush();
    };
    AuctionCapture capture(*source.pages, calendar.get(), domain, hooks);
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
        return cliFail(err, QStringLiteral("bidlark-cli: the capture stopped: ") + TerminalText::escaped(why));
    }
    return 0;
}
