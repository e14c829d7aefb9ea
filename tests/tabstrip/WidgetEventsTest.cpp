/*
 * Sends real Qt mouse, key, leave and resize events to a tab strip in a shown window and checks
 * the selection, the hot tab and the signals that come out. Most tests share a fixture whose tabs
 * are all 60 wide, so the x position of an event decides which tab it meets: 20 is tab 1, 100 is
 * tab 2 and 150 is tab 3. Keyboard tests need the window active and the strip focused, which the
 * fixture sees to. The last test needs no window on screen, only a parent to take its look from.
 */
#include "PaintedStrip.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A shown strip inside a container window, with captions and the focus.
struct ShownStrip {
    QWidget window;
    // Owned by window through Qt's parent link, so it is not deleted here.
    xpNotchTab* strip = nullptr;

    explicit ShownStrip(const QStringList& captions)
    {
        window.resize(300, 200);
        strip = new xpNotchTab(&window);
        strip->setGeometry(0, 0, 300, 200);
        NotchTabModel& model = strip->model();
        model.setTabWidth(1, 60);
        // The first caption goes to the tab a new control already has, which is why the loop
        // starts at 1. value(0) gives an empty caption for an empty list.
        model.setTabCaption(1, captions.value(0));
        for (qsizetype i = 1; i < captions.size(); ++i) {
            model.AddTab(60, captions.at(i));
        }
        window.show();
        window.activateWindow();
        // Focus only takes hold in an active window, so this wait comes before setFocus. EXPECT is
        // used because ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        strip->setFocus();
    }
};
} // namespace

TEST(NotchTabWidget, ClicksSelectTabsAndRaiseMouseEventsElsewhere)
{
    ShownStrip shown({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    QSignalSpy pressed(shown.strip, &xpNotchTab::TabPressed);
    QSignalSpy down(shown.strip, &xpNotchTab::MouseDown);
    QSignalSpy up(shown.strip, &xpNotchTab::MouseUp);
    QTest::mouseClick(shown.strip, Qt::LeftButton, Qt::NoModifier, QPoint(100, 10));
    EXPECT_EQ(shown.strip->SelectedTab(), 2);
    ASSERT_EQ(pressed.count(), 1);
    // A new control starts with tab 1 selected and no earlier selection.
    EXPECT_EQ(pressed.at(0).at(0).value<qint16>(), 0);
    // A press on a tab is reported as TabPressed instead of MouseDown, while the release still
    // raises MouseUp.
    EXPECT_EQ(down.count(), 0);
    EXPECT_EQ(up.count(), 1);

    // Three tabs of 60 end near 180, so 250 lies beside them.
    QTest::mouseClick(shown.strip, Qt::RightButton, Qt::ShiftModifier, QPoint(250, 10));
    ASSERT_EQ(down.count(), 1);
    EXPECT_EQ(down.at(0).at(0).value<qint16>(), 2); // right button
    EXPECT_EQ(down.at(0).at(1).value<qint16>(), 1); // Shift
    EXPECT_EQ(down.at(0).at(2).value<float>(), 250.0f);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(NotchTabWidget, ArrowKeysAndAccessKeysSelectTabs)
{
    ShownStrip shown({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("T&hree")});
    ASSERT_TRUE(shown.strip->hasFocus());
    EXPECT_TRUE(shown.strip->model().focusFlag());
    QTest::keyClick(shown.strip, Qt::Key_Right);
    EXPECT_EQ(shown.strip->SelectedTab(), 2);
    QTest::keyClick(shown.strip, Qt::Key_Left);
    QTest::keyClick(shown.strip, Qt::Key_Up);
    // Left and Up together end at tab 1 without wrapping round to tab 3.
    EXPECT_EQ(shown.strip->SelectedTab(), 1);
    // The ampersand in "T&hree" makes H its access key.
    QTest::keyClick(shown.strip, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(shown.strip->SelectedTab(), 3);

    // Access keys follow the captions.
    shown.strip->model().setTabCaption(3, QStringLiteral("Three"));
    shown.strip->model().setTabCaption(1, QStringLiteral("&One"));
    QTest::keyClick(shown.strip, Qt::Key_H, Qt::AltModifier);
    EXPECT_EQ(shown.strip->SelectedTab(), 3);
    // Tab 1 had no access key until its caption became "&One".
    QTest::keyClick(shown.strip, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(shown.strip->SelectedTab(), 1);
}

TEST(NotchTabWidget, PointerOverTabsMakesThemHotAndLeavingRaisesMouseOut)
{
    ShownStrip shown({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    QSignalSpy in(shown.strip, &xpNotchTab::MouseIn);
    QSignalSpy out(shown.strip, &xpNotchTab::MouseOut);
    QTest::mouseMove(shown.strip, QPoint(150, 10));
    EXPECT_EQ(shown.strip->model().hotTab(), 3);
    EXPECT_GE(in.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(shown.strip, &leave);
    EXPECT_EQ(out.count(), 1);
    // 0 means no tab is hot.
    EXPECT_EQ(shown.strip->model().hotTab(), 0);
    // Leaving is reported once.
    QApplication::sendEvent(shown.strip, &leave);
    EXPECT_EQ(out.count(), 1);
}

TEST(NotchTabWidget, APageLaidOverTheStripCountsAsLeavingIt)
{
    ShownStrip shown({QStringLiteral("One"), QStringLiteral("Two")});
    QWidget page(&shown.window);
    // The page is a sibling of the strip and covers it from (10, 40) to (210, 140), leaving the
    // tabs at the top free.
    page.setGeometry(10, 40, 200, 100);
    page.show();
    QSignalSpy out(shown.strip, &xpNotchTab::MouseOut);
    QTest::mouseMove(shown.strip, QPoint(20, 10));
    ASSERT_EQ(shown.strip->model().hotTab(), 1);
    // A move that reaches the strip while the pointer is over the page (a drag, say).
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 60), shown.strip->mapToGlobal(QPointF(50, 60)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // (50, 60) is inside the strip's own rectangle but under the page, so bounds alone would not
    // show that the pointer has left.
    QApplication::sendEvent(shown.strip, &move);
    EXPECT_EQ(out.count(), 1);
}

TEST(NotchTabWidget, ResizingRepaintsTheWholeClientArea)
{
    ShownStrip shown({QStringLiteral("One")});
    shown.strip->resize(180, 90);
    QApplication::processEvents();
    EXPECT_EQ(shown.strip->surface().size(), QSize(180, 90));
    // The body starts below the 22 high tab row and follows the new size to the right and bottom
    // edges.
    EXPECT_EQ(shown.strip->model().bodyRect(), (TabRect{0, 22, 180, 90}));
}

TEST(NotchTabWidget, NewControlTakesTheContainersFontAndBackground)
{
    QWidget container;
    QPalette palette = container.palette();
    palette.setColor(container.backgroundRole(), QColor(12, 34, 56));
    container.setPalette(palette);
    QFont font(QStringLiteral("DejaVu Serif"), 13);
    container.setFont(font);
    // Font and palette are set on the container first, because the strip picks them up while it is
    // being constructed.
    xpNotchTab strip(&container);
    EXPECT_EQ(strip.model().BackColor(), OleColor::rgb(12, 34, 56));
    EXPECT_EQ(strip.model().Font(), font.toString());
    EXPECT_EQ(strip.captionFont().pointSize(), 13);
}
