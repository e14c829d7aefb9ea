/*
 * Stores the CalDAV password in the secret store and tests whether the configured calendar
 * answers. Both the store and the calendar report through callbacks, so each step follows one
 * pattern: start the request with a local event loop, let the callback fill an optional and quit
 * the loop, and have waitFor() tell an answer from a timeout. probe() does this twice, first to
 * open the calendar and then to query it.
 */
#include "CalendarCommand.h"

#include "CliCommand.h"
#include "PasswordInput.h"
#include "capture/CalendarSettings.h"
#include "credentials/CredentialStore.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

const char* const CalendarCommand::usage = "calendar password set USER\n"
                                           "calendar probe";

namespace
{
// The secret store and the calendar have their own limits; this is the last resort.
constexpr int kWaitMs = 60000;

// Runs the event loop until finished() holds or the wait runs out.
bool waitFor(QEventLoop& loop, const std::function<bool()>& finished)
{
    // The loop is the timer's context object, so the timer is dropped if the loop is destroyed
    // before the time is up.
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    // The callback may already have run inside the call that started the request. Its quit() then
    // came before exec() and had no effect, so entering the loop now would wait for the timer
    // although the answer is there.
    if (!finished()) {
        loop.exec();
    }
    // Asked again because the loop ends the same way after an answer and after the timeout; false
    // means that no answer came.
    return finished();
}

int setPassword(const QString& user, QTextStream& out, QTextStream& err)
{
    const PasswordInput::Entry entry = PasswordInput::read(err);
    // The entry is checked in full before the store is touched, so a failed, empty or mistyped
    // password leaves a stored one unchanged.
    if (!entry.failure.isEmpty()) {
        return cliFail(err, QStringLiteral("bidlark-cli: could not read the password: ") + entry.failure);
    }
    if (entry.password.isEmpty()) {
        return cliFail(err, QStringLiteral("bidlark-cli: the password is empty; nothing was stored"));
    }
    if (entry.password != entry.verification) {
        return cliFail(err, QStringLiteral("bidlark-cli: the passwords do not match; nothing was stored"));
    }
    CredentialStore& secrets = CredentialStore::current();
    if (!secrets.isReachable()) {
        return cliFail(err, QStringLiteral("bidlark-cli: no secret store is reachable; the password was not stored"));
    }
    std::optional<CredentialResult> written;
    QEventLoop loop;
    secrets.write(CalendarSettings::passwordService(), user, entry.password, &loop, [&](const CredentialResult& r) {
        written = r;
        loop.quit();
    });
    if (!waitFor(loop, [&] { return written.has_value(); })) {
        return cliFail(
            err, QStringLiteral("bidlark-cli: the password was not stored: no answer within %1 s").arg(kWaitMs / 1000));
    }
    if (!written->ok()) {
        return cliFail(err, QStringLiteral("bidlark-cli: the password was not stored: ") + written->error);
    }
    out << "The CalDAV password of " << user << " is kept in the secret store (service "
        << CalendarSettings::passwordService() << ").\n";
    // The password is stored under USER whatever the settings say. If they name another user, the
    // command still succeeds and prints the setting that is left to change.
    if (CalendarSettings::calDavUser() != user) {
        out << "The calendar uses it once CalDavUser is " << user << ": bidlark-cli settings set CalDavUser " << user
            << " --section Services\n";
    }
    return 0;
}

int probe(QTextStream& out, QTextStream& err)
{
    QEventLoop loop;
    std::unique_ptr<Calendar> calendar;
    // Set by the callback on success too, so having a value means "answered", not "failed".
    // Whether the opening worked is told by calendar, which is null after a failure.
    std::optional<QString> failure;
    CalendarSettings::open(&loop, [&](std::unique_ptr<Calendar> opened, const QString& error) {
        calendar = std::move(opened);
        failure = error;
        loop.quit();
    });
    if (!waitFor(loop, [&] { return failure.has_value(); })) {
        return cliFail(err, QStringLiteral("bidlark-cli: calendar: no answer within %1 s").arg(kWaitMs / 1000));
    }
    if (!calendar) {
        // Dereferencing failure is valid only because the wait above returned true.
        return cliFail(err, QStringLiteral("bidlark-cli: calendar: ") + *failure);
    }
    std::optional<CalendarResult> probed;
    calendar->probe(&loop, [&](const CalendarResult& result) {
        probed = result;
        loop.quit();
    });
    if (!waitFor(loop, [&] { return probed.has_value(); })) {
        return cliFail(err,
                       QStringLiteral("bidlark-cli: calendar: %1 gave no answer within %2 s")
                           .arg(calendar->describe())
                           .arg(kWaitMs / 1000));
    }
    if (!probed->ok()) {
        return cliFail(err, QStringLiteral("bidlark-cli: calendar: %1: %2").arg(calendar->describe(), probed->text));
    }
    out << "calendar ok: " << calendar->describe() << '\n';
    return 0;
}
} // namespace

int CalendarCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    // A USER that starts with "--" is refused, so a mistyped option is not taken for a user name
    // and given a password.
    if (args.size() == 3 && args.at(0) == QLatin1String("password") && args.at(1) == QLatin1String("set")
        && !args.at(2).isEmpty() && !args.at(2).startsWith(QLatin1String("--"))) {
        return setPassword(args.at(2), out, err);
    }
    if (args.size() == 1 && args.at(0) == QLatin1String("probe")) {
        return probe(out, err);
    }
    return cliUsage(err, "calendar");
}
