/*
 * Checks how CalendarSettings::open turns stored settings into a calendar object or an error text.
 * The tests write settings, call open through a helper that waits for its callback, and then look
 * at the concrete type with its path or address, or at the error. A setting stays in force until
 * it is overwritten, so each table row writes all the ones it depends on.
 */
#include "capture/CalendarSettings.h"
#include "calendar/CalDavCalendar.h"
#include "calendar/IcsFileCalendar.h"
#include "core/MRegistry.h"
#include "support/ScopedCredentialStore.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
struct Opened {
    bool done = false;
    bool insideCall = false;
    std::unique_ptr<Calendar> calendar;
    QString error;
};

// Turns the callback into a return value and checks for every caller that it comes only after open
// has returned. The checks are EXPECT because ASSERT needs a function returning void.
Opened openAndWait()
{
    Opened opened;
    bool returned = false;
    QObject context;
    CalendarSettings::open(&context, [&](std::unique_ptr<Calendar> calendar, const QString& error) {
        // While open is still running, returned is false, so a callback made from within the call
        // is recorded as true.
        opened.insideCall = !returned;
        opened.done = true;
        opened.calendar = std::move(calendar);
        opened.error = error;
    });
    returned = true;
    EXPECT_TRUE(waitUntil([&] { return opened.done; }));
    EXPECT_FALSE(opened.insideCall);
    return opened;
}

void setService(const QString& name, const QString& value)
{
    SaveSettingString("Bidlark", "Services", name, value);
}
} // namespace

TEST(CalendarSettingsTest, TheFileCalendarByDefaultAndAsSet)
{
    TestFolder folder;
    struct Case {
        QString calendar;
        QString file;
        QString expectedPath;
    };
    // A relative name is taken from the test folder, an absolute path stays as it is, and blanks
    // and case in the calendar type do not matter, as " File " shows.
    const QList<Case> cases = {
        {"", "", folder.file("calendar.ics")},
        {" File ", "", folder.file("calendar.ics")},
        {"file", "reminders/mine.ics", folder.file("reminders/mine.ics")},
        {"file", "/elsewhere/cal.ics", "/elsewhere/cal.ics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calendar.toStdString() + " " + c.file.toStdString());
        setService("Calendar", c.calendar);
        setService("CalendarFile", c.file);
        const Opened opened = openAndWait();
        ASSERT_TRUE(opened.calendar) << opened.error.toStdString();
        const auto* file = dynamic_cast<IcsFileCalendar*>(opened.calendar.get());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->path(), c.expectedPath);
    }
}

TEST(CalendarSettingsTest, ACalDavCalendarWithThePasswordOfTheSecretStore)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    secrets.store().setSecret("Bidlark CalDAV", "alice", "pw");
    setService("Calendar", "caldav");
    setService("CalDavAddress", "https://dav.example.org/alice/auctions");
    setService("CalDavUser", "alice");
    const Opened opened = openAndWait();
    ASSERT_TRUE(opened.calendar) << opened.error.toStdString();
    const auto* dav = dynamic_cast<CalDavCalendar*>(opened.calendar.get());
    ASSERT_NE(dav, nullptr);
    // The address was stored without a final slash and comes back with one.
    EXPECT_EQ(dav->collection(), QUrl("https://dav.example.org/alice/auctions/"));
    EXPECT_EQ(dav->describe(), "the CalDAV calendar https://dav.example.org/alice/auctions/");
    EXPECT_TRUE(
        secrets.store().operations().contains(MemoryCredentialStore::Operation{"read", "Bidlark CalDAV", "alice"}));
}

TEST(CalendarSettingsTest, WhatIsMissingIsSaid)
{
    TestFolder folder;
    ScopedCredentialStore secrets;
    struct Case {
        QString calendar;
        QString address;
        QString user;
        QString error;
    };
    // Only one problem is reported at a time: rows two to four have no stored password either, yet
    // the address or the user is named first.
    const QList<Case> cases = {
        {"outlook", "", "", "the setting Calendar is \"outlook\"; it must be \"file\" or \"caldav\""},
        {"caldav", "", "alice", "no CalDAV calendar address is set (setting CalDavAddress)"},
        {"caldav", "ftp://host/cal/", "alice",
         "the CalDAV calendar address is not an http or https address: ftp://host/cal/"},
        {"caldav", "https://dav.example.org/cal/", "", "no CalDAV user is set (setting CalDavUser)"},
        {"caldav", "https://dav.example.org/cal/", "alice",
         "no CalDAV password is stored for alice (bidlark-cli calendar password set alice stores one)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        setService("Calendar", c.calendar);
        setService("CalDavAddress", c.address);
        setService("CalDavUser", c.user);
        const Opened opened = openAndWait();
        EXPECT_FALSE(opened.calendar);
        EXPECT_EQ(opened.error, c.error);
    }
    // Calendar and CalDavUser still hold caldav and alice from the last row, so only the
    // reachability of the store changes, and its error differs from that of a missing password.
    setService("CalDavAddress", "https://dav.example.org/cal/");
    secrets.store().setReachable(false);
    EXPECT_EQ(openAndWait().error, "the CalDAV password cannot be read: no secret store is reachable");
}
