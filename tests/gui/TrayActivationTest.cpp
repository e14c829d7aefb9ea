#include "ShellFixture.h"

#include "statusnotifier/StatusNotifierHost.h"
#include "tray/gui/frmSysTray.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace
{
class TrayActivation : public ShellFixture
{
protected:
    ~TrayActivation() override { StatusNotifierHost::setFixed(false); }
};
} // namespace

// What the desktop reports about a click on the icon opens the window as a
// double click would: on a StatusNotifierItem host every left click does, as
// such hosts never report a double click; on an XEmbed tray only the double
// click does.
TEST_F(TrayActivation, LeftClicksOpenTheWindowWhereTheHostReportsNoDoubleClick)
{
    const struct {
        bool statusNotifierHost;
        QSystemTrayIcon::ActivationReason reason;
        bool opens;
        bool menu;
    } cases[] = {
        {false, QSystemTrayIcon::Trigger, false, false}, {false, QSystemTrayIcon::DoubleClick, true, false},
        {false, QSystemTrayIcon::Context, false, true},  {false, QSystemTrayIcon::MiddleClick, false, false},
        {true, QSystemTrayIcon::Trigger, true, false},   {true, QSystemTrayIcon::DoubleClick, true, false},
        {true, QSystemTrayIcon::Context, false, true},   {true, QSystemTrayIcon::MiddleClick, false, false},
    };
    storeDefaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "host " << (c.statusNotifierHost ? "SNI" : "XEmbed") << ", reason "
                                        << int(c.reason));
        window.reset();
        resetHotkeyState();
        AppContext::instance().reset();
        StatusNotifierHost::setFixed(c.statusNotifierHost);
        frmBidlark& main = loadMainWindow();
        frmSysTray& tray = *main.m_frmSysTray;
        EXPECT_EQ(tray.onStatusNotifierHost(), c.statusNotifierHost);
        main.showMainWindow();
        main.selectPage(6);
        main.hide();

        auto* icon = tray.findChild<QSystemTrayIcon*>();
        ASSERT_NE(icon, nullptr);
        Q_EMIT icon->activated(c.reason);
        EXPECT_EQ(main.isVisible(), c.opens);
        if (c.opens) {
            EXPECT_EQ(main.currentPage(), 1);
        }
        EXPECT_EQ(tray.menu()->isVisible(), c.menu);
        tray.menu()->hide();
    }
}
