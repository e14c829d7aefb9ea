#include "ShellFixture.h"

#include "support/WaitUntil.h"
#include "tray/gui/HostedTrayAlert.h"

#include <QSignalSpy>

namespace
{
class AlertPop : public ShellFixture
{
protected:
    // The control library beside the program, as the build puts it.
    void installLibrary()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(BIDLARK_BIN_DIR "/libnxTRAYALRTCTL.so"),
                                HostedTrayAlert::libraryBesideProgram()));
    }

    // The hosted control, found on the window by its class name.
    QObject* hostedControl() const
    {
        for (QWidget* child : window->findChildren<QWidget*>()) {
            if (QLatin1String(child->metaObject()->className()) == QLatin1String("nxTRAYALERT"))
                return child;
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
    EXPECT_FALSE(qobject_cast<QWidget*>(control)->isVisible());
    // The library registered itself in the settings hive beside it.
    EXPECT_TRUE(folder.read(QStringLiteral("settings.hive")).contains("nxTRAYALRTCTL.nxTRAYALERT"));

    QSignalSpy opened(control, SIGNAL(OpenDone(qint32, QString, qint16)));
    main.AlertPop(QStringLiteral("Second item"));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(1).toString(), QStringLiteral("Gavelnote link goes here"));
    EXPECT_EQ(opened.at(0).at(2).value<qint16>(), 2);
    EXPECT_EQ(hostedControl(), control);
    EXPECT_TRUE(prompt.asked().isEmpty());
}
