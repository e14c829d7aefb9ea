#include "CalendarSettings.h"

#include "calendar/CalendarLater.h"
#include "calendar/CalendarPlace.h"
#include "core/AppError.h"
#include "core/MRegistry.h"
#include "core/ProgramFolder.h"
#include "core/Startup.h"
#include "credentials/CredentialStore.h"
#include "network/NetworkBackends.h"

#include <QDir>
#include <QUrl>

namespace
{
// A Services value; the default when it is unset, blank or unreadable.
QString service(const QString& name, const QString& fallback = {})
{
    QString value;
    try {
        value = GetSettingString(Startup::appName(), Startup::servicesSection(), name, fallback).trimmed();
    } catch (const AppError&) {
        return fallback;
    }
    // A value of only blanks is empty after trimming and so counts as unset.
    return value.isEmpty() ? fallback : value;
}

void fail(QObject* context, const CalendarSettings::Opened& done, const QString& error)
{
    calendarLater(context, [done, error] { done(nullptr, error); });
}

void openCalDav(QObject* context, const CalendarSettings::Opened& done)
{
    const QString address = CalendarSettings::calDavAddress();
    const QString user = CalendarSettings::calDavUser();
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty()) {
        fail(context, done, QStringLiteral("no CalDAV calendar address is set (setting CalDavAddress)"));
        return;
    }
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty()) {
        fail(context, done, QStringLiteral("the CalDAV calendar address is not an http or https address: ") + address);
        return;
    }
    if (user.isEmpty()) {
        fail(context, done, QStringLiteral("no CalDAV user is set (setting CalDavUser)"));
        return;
    }
    CredentialStore& secrets = CredentialStore::current();
    if (!secrets.isReachable()) {
        fail(context, done, QStringLiteral("the CalDAV password cannot be read: no secret store is reachable"));
        return;
    }
    secrets.read(CalendarSettings::passwordService(), user, context, [url, user, done](const CredentialResult& result) {
        if (result.status == CredentialResult::Status::NotFound) {
            done(nullptr,
                 QStringLiteral("no CalDAV password is stored for %1 "
                                "(bidlark-cli calendar password set %1 stores one)")
                     .arg(user));
        } else if (!result.ok()) {
            done(nullptr, QStringLiteral("the CalDAV password cannot be read: ") + result.error);
        } else {
            done(NetworkBackends::current().newCalDavCalendar(url, user, result.secret), QString());
        }
    });
}
} // namespace

QString CalendarSettings::kind()
{
    // Lower case makes "CalDAV" and "caldav" equal. An unknown word is returned as it is, for
    // open() to refuse.
    return service(QStringLiteral("Calendar"), QStringLiteral("file")).toLower();
}

QString CalendarSettings::filePath()
{
    const QString stored = service(QStringLiteral("CalendarFile"));
    if (stored.isEmpty()) {
        return ProgramFolder::file(defaultFileName());
    }
    // A relative name such as "my.ics" is taken from the program folder, so the working directory
    // does not matter.
    return QDir::isAbsolutePath(stored) ? stored : ProgramFolder::file(stored);
}

QString CalendarSettings::calDavAddress()
{
    return service(QStringLiteral("CalDavAddress"));
}

QString CalendarSettings::calDavUser()
{
    return service(QStringLiteral("CalDavUser"));
}

QString CalendarSettings::defaultFileName()
{
    return QStringLiteral("calendar.ics");
}

QString CalendarSettings::passwordService()
{
    return QStringLiteral("Bidlark CalDAV");
}

QString CalendarSettings::describe()
{
    const QString chosen = kind();
    if (chosen == QLatin1String("file")) {
        return CalendarPlace::file(filePath());
    }
    if (chosen == QLatin1String("caldav")) {
        const QString address = calDavAddress();
        return address.isEmpty() ? QStringLiteral("the CalDAV calendar (no address is set)")
                                 : QStringLiteral("the CalDAV calendar ") + address;
    }
    return QStringLiteral("the calendar \"%1\"").arg(chosen);
}

void CalendarSettings::open(QObject* context, Opened done)
{
    const QString chosen = kind();
    if (chosen == QLatin1String("file")) {
        const QString path = filePath();
        calendarLater(context, [path, done = std::move(done)] {
            done(NetworkBackends::current().newFileCalendar(path), QString());
        });
    } else if (chosen == QLatin1String("caldav")) {
        openCalDav(context, done);
    } else {
        fail(context, done,
             QStringLiteral("the setting Calendar is \"%1\"; it must be \"file\" or \"caldav\"").arg(chosen));
    }
}
