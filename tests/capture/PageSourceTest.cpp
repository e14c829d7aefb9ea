/*
 * Checks which source of browser pages PageSource picks from the BrowserPages setting and from
 * whether an extension is connected. Settings are stored in a fresh TestFolder, and a BrowserHost
 * in the test's own thread plays the connected side. Since that host needs the event loop to
 * answer, chosenName asks from a second thread while this one waits.
 */
#include "capture/PageSource.h"
#include "browserpages/BrowserHost.h"
#include "browserpages/NativeMessageReader.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// The source chosen, asked from another thread: a host in this test's thread
// answers only from its event loop.
QString chosenName()
{
    // Both threads touch this flag while running, so it is atomic. The name needs no lock because
    // it is read only after join().
    std::atomic<bool> done{false};
    QString name;
    std::thread chooser([&] {
        name = PageSource::choose({}).name;
        done = true;
    });
    waitUntil([&] { return done.load(); }, 15000);
    chooser.join();
    return name;
}

void storeSource(const QString& value)
{
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("BrowserPages"), value);
}

// For a refused value the choice is not compared; the test looks at the refusal text instead.
struct SourceCase {
    const char* stored; // nullptr: not stored
    bool valid;
    PageSource::Choice choice;
};

TEST(PageSource, TheSettingsValues)
{
    // Blanks around a value and its letter case do not count, and a blank value means auto.
    // "extensions" shows that a longer word is not accepted for its beginning.
    const SourceCase cases[] = {
        {nullptr, true, PageSource::Choice::Auto},          {"  ", true, PageSource::Choice::Auto},
        {"auto", true, PageSource::Choice::Auto},           {"Extension", true, PageSource::Choice::Extension},
        {" devtools ", true, PageSource::Choice::DevTools}, {"chrome", false, PageSource::Choice::Auto},
        {"extensions", false, PageSource::Choice::Auto},
    };
    for (const SourceCase& source : cases) {
        SCOPED_TRACE(source.stored ? source.stored : "(none)");
        TestFolder folder;
        if (source.stored) {
            storeSource(QString::fromLatin1(source.stored));
        }
        // Starting from DevTools makes the Auto and Extension cases prove that the call really
        // sets the choice.
        PageSource::Choice choice = PageSource::Choice::DevTools;
        QString refusal;
        ASSERT_EQ(PageSource::choice(choice, refusal), source.valid);
        if (source.valid) {
            EXPECT_EQ(choice, source.choice);
        } else {
            EXPECT_TRUE(refusal.startsWith("The setting BrowserPages must be auto, extension or devtools: "));
            // A bad setting does not fall back to auto: no pages are given, and the refusal says
            // why.
            const PageSource::Chosen chosen = PageSource::choose({});
            EXPECT_EQ(chosen.pages, nullptr);
            EXPECT_EQ(chosen.refusal, refusal);
        }
    }
}

// auto takes the extension only while one is connected.
TEST(PageSource, AutoTakesTheExtensionWhenConnected)
{
    TestFolder folder;
    QTemporaryDir runtime;
    // The host below uses the same folder, so the search for a connected extension sees this
    // test's host and not one from the user's session.
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EXPECT_EQ(PageSource::choose({}).name, "devtools");

    BrowserHost host(runtime.path(), QStringLiteral("bidlark"), [](const QByteArray&) {});
    // The hello message is what makes the extension count as connected.
    host.receive(NativeMessageReader::frame(R"({"type":"hello","protocol":1,"browser":"Chromium"})"));
    EXPECT_EQ(chosenName(), "extension");

    storeSource(QStringLiteral("devtools"));
    // A stored devtools wins although the extension is still connected.
    EXPECT_EQ(PageSource::choose({}).name, "devtools");
    // A DevTools address off this computer is refused, whatever else is there.
    SaveSettingString(Startup::appName(), Startup::servicesSection(), QStringLiteral("DevToolsAddress"),
                      QStringLiteral("http://192.0.2.1:9222"));
    EXPECT_EQ(PageSource::choose({}).pages, nullptr);
    storeSource(QStringLiteral("extension"));
    // The refused DevTools address is still stored, but it does not matter once the extension is
    // chosen.
    EXPECT_EQ(chosenName(), "extension");
}
} // namespace
