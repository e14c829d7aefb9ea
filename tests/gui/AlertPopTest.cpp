/*
 * Checks the main window's alerts, which are opened by a control loaded from a library at run
 * time. A test either leaves the library out, and expects a prompt, or copies it into place before
 * the first AlertPop. The control and its alert windows are then found by class name, and watched
 * through the OpenDone signal and widget properties.
 */
#include "ShellFixture.h"

#include "support/WaitUntil.h"
#include "tray/AlertText.h"
#include "tray/gui/HostedTrayAlert.h"

#include <QApplication>

#include <QSignalSpy>

namespace
{
class AlertPop : public ShellFixture
{
protected:
    // The control library beside the program, as the build puts it.
    void installLibrary()
    {
        // QFile::copy does not overwrite, so this works once per folder. A failed assertion here
        // leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QFile::copy(QStringLiteral(BIDLARK_BIN_DIR "/libnxTRAYALRTCTL.so"),
                                HostedTrayAlert::libraryBesideProgram()));
    }

    // The hosted control, found on the window by its class name.
    QObject* hostedControl() const
    {
        // Compares as QLatin1String because comparing the bare char pointers would compare
        // addresses. Gives null when the window has no such child.
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (QLatin1String(child->metaObject()->className()) == QLatin1String("nxTRAYALERT"))
                return child;
        }
        return nullptr;
    }

    // The alert window whose handle OpenDone gave.
    static QWidget* alertWindow(quint32 handle)
    {
        // The class name alone is not enough, as alerts from earlier calls may still be open; the
        // handle picks the right one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (QLatin1String(widget->metaObject()->className()) == QLatin1String("AlertBox")
                && widget->property("hwnd").toUInt() == handle)
                return widget;
        }
        return nullptr;
    }
};
} // namespace

TEST_F(AlertPop, AMissingLibraryIsReportedAndTheCallerGoesOn)
{
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.AlertPop(QStringLiteral("Bidlark has set Item: 1 in your calendar"));
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(prompt.asked().at(0).text.startsWith(QStringLiteral("The alert control library could not be loaded")))
        << prompt.asked().at(0).text.toStdString();
    EXPECT_EQ(prompt.asked().at(0).title, QStringLiteral("Bidlark"));
    EXPECT_EQ(prompt.asked().at(0).buttons, Prompt::Buttons::Ok);
    // A second alert asks again: nothing was left half loaded.
    main.AlertPop(QStringLiteral("again"));
    EXPECT_EQ(prompt.asked().size(), 2);
}

TEST_F(AlertPop, TwoAlertsOpenThroughTheHostedControl)
{
    installLibrary();
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    main.AlertPop(QStringLiteral("Bidlark has set Item: 1 in your calendar"));
    EXPECT_TRUE(prompt.asked().isEmpty()) << askedTexts().join(QLatin1Char('\n')).toStdString();
    QObject* control = hostedControl();
    ASSERT_NE(control, nullptr);
    // The control itself stays hidden; the alerts are top-level windows of their own.
    EXPECT_FALSE(qobject_cast<QWidget*>(control)->isVisible());
    // The library registered itself in the settings hive beside it.
    EXPECT_TRUE(folder.read(QStringLiteral("settings.hive")).contains("nxTRAYALRTCTL.nxTRAYALERT"));

    // The control exists only after the first alert, so the spy can start no earlier and counts
    // just the second one.
    QSignalSpy opened(control, SIGNAL(OpenDone(qint32, QString, qint16)));
    main.AlertPop(QStringLiteral("Second item"));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(1).toString(), QStringLiteral("Gavelnote link goes here"));
    EXPECT_EQ(opened.at(0).at(2).value<qint16>(), 2);
    // The same object shows that the second alert reuses the loaded control.
    EXPECT_EQ(hostedControl(), control);
    EXPECT_TRUE(prompt.asked().isEmpty());
}

// Page text in a capture's alert (a title of 600 bars, one of 120,000 characters)
// reaches the control cut to ten lines and 500 characters.
TEST_F(AlertPop, PageTextIsBoundedBeforeItReachesTheControl)
{
    installLibrary();
    storeDefaults();
    frmBidlark& main = loadMainWindow();
    const QString head = QStringLiteral("Bidlark has set Item: 1 in your Outlook\r\nDescription: ");
    const QString tail = QStringLiteral("\r\nExpires: 12/13/2026 1:23:45 AM");
    // A bar counts as a line break, so with the two real breaks this makes 603 lines, far over the
    // line limit.
    const QString bars = head + QStringLiteral("Brass lamp") + QStringLiteral("|").repeated(600) + tail;
    // 11 characters repeated 11,000 times give 121,000, cut to 120,000. This has only three lines,
    // so it is the character limit that must cut it.
    const QString letters = head + QStringLiteral("Brass lamp ").repeated(11000).left(120000) + tail;
    const QString plain = head + QStringLiteral("Brass lamp") + tail;

    main.AlertPop(plain); // loads the control
    QObject* control = hostedControl();
    ASSERT_NE(control, nullptr);
    QSignalSpy opened(control, SIGNAL(OpenDone(qint32, QString, qint16)));
    // Brings a message to the form the control reports: bars become "\r\n" first, so that the
    // second replacement turns both kinds of break into "\n". The text is taken by value, leaving
    // the caller's message unchanged.
    const auto lines = [](QString text) {
        return text.replace(QLatin1Char('|'), QStringLiteral("\r\n"))
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    // The plain message comes last, to show that it passes whole even after two that were cut.
    for (const QString& message : {bars, letters, plain}) {
        main.AlertPop(message);
        ASSERT_EQ(opened.count(), 1);
        // takeFirst empties the spy, so the count of 1 holds again in the next round.
        QWidget* alert = alertWindow(opened.takeFirst().at(0).toUInt());
        ASSERT_NE(alert, nullptr);
        // The control's lines, as it received them.
        const QString shown = alert->accessibleName();
        // Breaks separate lines, hence the added 1: the plain message has two breaks and three
        // lines.
        EXPECT_LE(shown.count(QLatin1Char('\n')) + 1, AlertText::MaxLines);
        EXPECT_LE(shown.size(), AlertText::MaxCharacters);
        EXPECT_EQ(shown, lines(AlertText::bounded(message)));
        if (message == plain)
            EXPECT_EQ(shown, lines(plain));
        else
            EXPECT_TRUE(shown.endsWith(QChar(AlertText::Ellipsis)));
    }
    EXPECT_TRUE(prompt.asked().isEmpty()) << askedTexts().join(QLatin1Char('\n')).toStdString();
}
