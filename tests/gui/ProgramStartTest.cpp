#include "ShellFixture.h"

#include "core/gui/Application.h"
#include "core/gui/frmEbay.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace
{
using Registration = RecordingHotkeyService::Registration;

// Owns the application under test, so that a test can start it, drop it and start it again within
// one fixture.
class ProgramStart : public ShellFixture
{
protected:
    ~ProgramStart() override
    {
        // The windows go before the fixture puts the services back.
        application.reset();
    }

    void runMain()
    {
        application = std::make_unique<Application>();
        application->Main();
        // The main window is built once the splash is on screen.
        ASSERT_TRUE(QTest::qWaitFor([this] { return application->mainWindow() != nullptr; }, 5000));
    }

    // The messages of log.log, without the headers and time stamps.
    QStringList traced() const
    {
        // The stamp is the fixed time that the log lines carry under test. Lines that do not begin
        // with it, such as headers, are left out.
        const QByteArray stamp = "2026-12-13 01:23:45 ";
        QStringList messages;
        for (const QByteArray& line : folder.read(QStringLiteral("log.log")).split('\n')) {
            if (line.startsWith(stamp)) {
                // Splitting at the line feed leaves the carriage return of a Windows line end on
                // the line. It is cut only where present: the stamp followed by "centering form\r"
                // gives "centering form".
                messages.append(QString::fromUtf8(line.mid(stamp.size()).chopped(line.endsWith('\r') ? 1 : 0)));
            }
        }
        return messages;
    }

    std::unique_ptr<Application> application;
};
} // namespace

TEST_F(ProgramStart, TraceFollowsTheStartupOrder)
{
    folder.write(QStringLiteral("bidlark.ini"), "[General]\r\ndebug=1\r\n");
    for (const char* image : {"dead.ico", "live.ico", "queued.ico", "placed.ico"}) {
        const QString name = QString::fromLatin1(image);
        ASSERT_TRUE(QFile::copy(QStringLiteral(BIDLARK_BIN_DIR "/") + name, folder.file(name))) << image;
    }
    runMain();
    // The start, up to the program's rest in the notification area: the
    // window's pages are not built.
    const QStringList started = {
        QStringLiteral("Beginning application"),
        QStringLiteral("Checkign if aplication OUTLOOK.EXE si isntalled"),
        QStringLiteral("Saved Regestry Settings for the first time"),
        QStringLiteral("centering form"),
        QStringLiteral("Loading frmSplash"),
        QStringLiteral("Retreived Registry values"),
        QStringLiteral("Loading frmBidlark"),
        QStringLiteral("initializing Menu Items"),
        QStringLiteral("loading hot keys"),
        QStringLiteral("Loading Settings pwd & uid"),
    };
    // The first opening (at once here: the offscreen platform has no
    // notification area) builds the pages, and its load fills them.
    const QStringList opened = {
        QStringLiteral("building the window's pages"),
        QStringLiteral("Loading frmBidlark"),
        QStringLiteral("loading application tabs"),
        QStringLiteral("frmBidlark hiding"),
        QStringLiteral("loading all the list and settings"),
        QStringLiteral("loading all the hotkeys combination into arrays"),
        QStringLiteral("loaded Modifiers keys into array"),
        QStringLiteral("loaded all KeyName hotkeys into arrays"),
        QStringLiteral("loaded cmbKeys"),
        QStringLiteral("loaded cmbModifiers keys"),
        QStringLiteral("cmbModifier = 1"),
        QStringLiteral("cmbKeys = 68"),
        QStringLiteral("Completed loading all hotkey combinations"),
        QStringLiteral("Get DisplayAppt Setting"),
        QStringLiteral("Check-on display MSNpopuup reminder checkbox"),
        QStringLiteral("Getting TimeExpre setting"),
        QStringLiteral("get TimeExpire settings and load to textbox"),
        QStringLiteral("getting LoadOnStartup settings"),
        QStringLiteral("Loaded images for bidListView"),
        QStringLiteral("Retreived colors for bidlstView"),
        QStringLiteral("Added columns for bidListView"),
        QStringLiteral("Loading Settings pwd & uid"),
    };
    QStringList messages = traced();
    // The bidding engine starts on its own thread during the load: when its
    // first line comes among the window's is up to the scheduler. The notice
    // about the missing notification area comes between the two parts.
    messages.removeAll(QStringLiteral("This program places the folder's bids now"));
    messages.removeIf([](const QString& line) { return line.startsWith(QLatin1String("This desktop has no")); });
    const QStringList expected = started + opened;
    ASSERT_GE(messages.size(), expected.size()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.mid(0, expected.size()), expected) << messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ProgramStart, NoTraceWhenTheSwitchIsOffOrMissing)
{
    // Three ways for the trace to be off: the switch is 0, the section lacks it, or the file is
    // empty.
    for (const char* ini : {"[General]\r\ndebug=0\r\n", "[General]\r\nRefresh=1\r\n", ""}) {
        SCOPED_TRACE(ini);
        application.reset();
        resetHotkeyState();
        AppContext::instance().reset();
        folder.write(QStringLiteral("bidlark.ini"), ini);
        runMain();
        // Tracing that is off must not even create the file. All passes share one folder, so a log
        // from an earlier pass would also be found here.
        EXPECT_FALSE(folder.exists(QStringLiteral("log.log")));
    }
}

TEST_F(ProgramStart, StoredPreferencesDecideTheHotkeys)
{
    const struct {
        const char* what;
        QList<QPair<const char*, const char*>> before;
        QList<QPair<quint32, quint16>> registered;
        const char* keyName; // stored after start-up
        const char* modKey;
    } cases[] = {
        {"first start", {}, {{HotkeyService::Control, 'E'}, {HotkeyService::Control, 'P'}}, "E", "1"},
        {"Alt+R kept",
         {{"KeyName", "R"}, {"ModKey", "0"}, {"TimeExpire", "30"}},
         {{HotkeyService::Alt, 'R'}, {HotkeyService::Control, 'P'}},
         "R",
         "0"},
        {"ModKey 3",
         {{"KeyName", "E"}, {"ModKey", "3"}, {"TimeExpire", "30"}},
         {{HotkeyService::Control, 'P'}},
         "E",
         "3"},
        // Only the missing value gets its default; the hotkey stays the user's.
        {"TimeExpire missing",
         {{"KeyName", "R"}, {"ModKey", "0"}},
         {{HotkeyService::Alt, 'R'}, {HotkeyService::Control, 'P'}},
         "R",
         "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        application.reset();
        resetHotkeyState();
        AppContext::instance().reset();
        // Removed while no application is running, so that a case sees only the values listed in
        // its "before" column.
        QFile::remove(folder.file(QStringLiteral("settings.hive")));
        RecordingHotkeyService service;
        HotkeyService::setCurrent(&service);
        for (const auto& [name, value] : c.before) {
            store(name, value);
        }
        runMain();
        QList<QPair<quint32, quint16>> registered;
        for (const Registration& r : service.active()) {
            // Only modifier and key are compared; the window handle differs from start to start.
            // The order counts: the capture hotkey comes before Ctrl+P.
            registered.append({r.modifiers, r.virtualKey});
        }
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(stored("KeyName"), QString::fromLatin1(c.keyName));
        EXPECT_EQ(stored("ModKey"), QString::fromLatin1(c.modKey));
        EXPECT_TRUE(prompt.asked().isEmpty());
        // The application has to be gone before the local service ends with this pass. Only then
        // does the fixture's service take over again.
        application.reset();
        resetHotkeyState();
        HotkeyService::setCurrent(&hotkeys);
    }
}

TEST_F(ProgramStart, DamagedSettingsFileGivesOneMessageAndIsKept)
{
    folder.write(QStringLiteral("settings.hive"), damagedHive());
    ASSERT_NO_THROW(runMain());
    EXPECT_EQ(prompt.asked().size(), 1) << askedTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(folder.read(QStringLiteral("settings.hive")), damagedHive());
    // The program runs on its built-in defaults.
    frmBidlark& main = *application->mainWindow();
    EXPECT_EQ(main.cmbModifier->currentText(), "Ctrl");
    EXPECT_EQ(main.cmbKeys->currentText(), "E");
    EXPECT_EQ(main.txtMinExpire->text(), "720");
    EXPECT_EQ(application->mainWindow()->accountWindow()->userId(), "");
}
