/*
 * Opens alert windows through the control and checks where they stand, what they raise, draw and
 * play, and what is left of them after closing. The fixture makes its own desktop, wave player and
 * prompt current before it builds a control, so that positions, waits, sounds and warnings can be
 * read back. An alert rises within OpenIt, which raises OpenDone before it returns. Later its
 * close glyph parks it with its slot still loaded, or its timer unloads the slot. Lengths appear
 * both in twips and in pixels, so each check has to stay in one unit.
 */
#include "AlertBox.h"
#include "AlertCloseGlyph.h"
#include "AlertDesktop.h"
#include "AlertDispatch.h"
#include "AlertPainting.h"
#include "CRESIZECTL.h"
#include "ControlError.h"
#include "nxTRAYALERT.h"
#include "prompt/Prompt.h"
#include "sound/WavePlayer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// Twips per pixel at 96 dots per inch: 1440 / 96. The template box of 2175 by 1815 twips is thus
// 145 by 121 pixels.
constexpr double Tpp = 15.0;

// A control on a host window, on a fixed screen whose animations take no
// time, with a sound player and a prompt that only record.
struct AlertWindows : ::testing::Test {
    FixedAlertDesktop desktop{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 736)};
    RecordingWavePlayer player;
    ScriptedPrompt prompt;
    QWidget host;
    nxTRAYALERT* control = nullptr;

    void SetUp() override { install(desktop); }
    // Deletes the control while the services it was built with are still there, then clears the
    // current pointers, which refer to members of this fixture.
    void TearDown() override
    {
        delete control;
        AlertDesktop::setCurrent(nullptr);
        WavePlayer::setCurrent(nullptr);
        Prompt::setCurrent(nullptr);
    }

    // Swaps the screen by replacing the control: the old one goes before the current desktop
    // changes, and the new one is built after it. Slots start again at 1, so boxes have to be
    // fetched anew. The player and the prompt stay the same objects, so their records carry over.
    void install(AlertDesktop& screen)
    {
        delete control;
        AlertDesktop::setCurrent(&screen);
        WavePlayer::setCurrent(&player);
        Prompt::setCurrent(&prompt);
        control = new nxTRAYALERT(&host);
        // A fixed font keeps text measurements independent of the platform's default.
        control->properties().setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    }

    // Opens an alert and returns its box. With the default delay of 0 it stays open until
    // something closes it. A ControlError from OpenIt passes through to the caller.
    AlertBox* open(const QString& caption, qint32 delay = 0, bool closeButton = true)
    {
        // OpenIt rewrites the caption it is given, turning bars into line breaks, so it gets a
        // copy.
        QString text = caption;
        // Works out the slot that OpenIt will use: 1 when nothing is loaded, otherwise one above
        // the highest. With only slot 2 left the next is 3, not the free 1.
        const qint16 index = control->loadedIndices().isEmpty() ? 1 : control->loadedIndices().constLast() + 1;
        control->OpenIt(text, QStringLiteral("alert-%1").arg(index), QImage(), closeButton, delay);
        return control->GetAlert(index);
    }

    void clickGlyph(qint16 index)
    {
        AlertCloseGlyph* glyph = control->closeGlyph(index);
        // In a helper, ASSERT leaves just the helper; the calling test goes on with its failure
        // recorded.
        ASSERT_NE(glyph, nullptr);
        QTest::mouseClick(glyph, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    }
};

// Polls a condition for up to ms milliseconds. The condition is checked before the time, so one
// that already holds returns at once.
bool waitUntil(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        // qWait runs the event loop, without which the alerts' timers could not fire.
        QTest::qWait(5);
    }
    return true;
}
} // namespace

TEST_F(AlertWindows, OneAlertStandsOnTheWorkAreaAt360TwipsFromTheRightEdge)
{
    // The spy has to exist before open(), because OpenDone is raised inside OpenIt.
    QSignalSpy openDone(control, &nxTRAYALERT::OpenDone);
    AlertBox* box = open(QStringLiteral("Short"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->onDesktop());
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->windowFlags() & Qt::Tool);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    // The template's size; the work area ends 32 pixels (480 twips) above the screen's bottom.
    EXPECT_EQ(box->geometryTwips(), QRectF(1024 * Tpp - 2175 - 360, 736 * Tpp - 1815, 2175, 1815));
    EXPECT_EQ(box->geometry(), QRect(1024 - 145 - 24, 736 - 121, 145, 121));
    ASSERT_EQ(openDone.count(), 1);
    EXPECT_EQ(openDone.at(0).at(0).value<qint32>(), qint32(box->hwnd()));
    EXPECT_EQ(openDone.at(0).at(1).toString(), QStringLiteral("alert-1"));
    EXPECT_EQ(openDone.at(0).at(2).value<qint16>(), 1);
    // 1815 twips in steps of 120 is 16 steps of Speed (30) milliseconds.
    EXPECT_EQ(desktop.sleeps(), 16u * 30u);
}

TEST_F(AlertWindows, AlertsStackAndRiseFromTheBottomWhenTheNextWouldNotFit)
{
    AlertBox* first = open(QStringLiteral("one"));
    AlertBox* second = open(QStringLiteral("two"));
    AlertBox* third = open(QStringLiteral("three"));
    EXPECT_EQ(second->geometryTwips().bottom(), first->topTwips());
    EXPECT_EQ(third->geometryTwips().bottom(), second->topTwips());

    // 267 pixels of work area hold two alerts, not three.
    FixedAlertDesktop low(QRect(0, 0, 1024, 300), QRect(0, 0, 1024, 267));
    install(low);
    first = open(QStringLiteral("one"));
    second = open(QStringLiteral("two"));
    third = open(QStringLiteral("three"));
    EXPECT_EQ(first->geometryTwips().bottom(), 267 * Tpp);
    EXPECT_EQ(second->geometryTwips().bottom(), first->topTwips());
    // Two boxes take 242 pixels and a third would need 363, so it covers the first.
    EXPECT_EQ(third->geometryTwips(), first->geometryTwips());
}

TEST_F(AlertWindows, AParkedBoxSendsTheNextAlertBackToTheBottom)
{
    // Alert 2 parked: alert 3 rises from the bottom over alert 1.
    AlertBox* first = open(QStringLiteral("one"));
    open(QStringLiteral("two"));
    // The glyph leaves slot 2 loaded, so the next alert still gets index 3.
    clickGlyph(2);
    AlertBox* third = open(QStringLiteral("three"));
    EXPECT_EQ(third->geometryTwips(), first->geometryTwips());

    // Alert 1 parked: alert 3 stands on alert 2, which is visited after the parked box.
    install(desktop);
    open(QStringLiteral("one"));
    AlertBox* second = open(QStringLiteral("two"));
    clickGlyph(1);
    third = open(QStringLiteral("three"));
    EXPECT_EQ(third->geometryTwips().bottom(), second->topTwips());
}

TEST_F(AlertWindows, TheCloseGlyphRaisesCloseClickThenCloseDoneAndParksTheBox)
{
    QSignalSpy closeClick(control, &nxTRAYALERT::CloseClick);
    QSignalSpy closeDone(control, &nxTRAYALERT::CloseDone);
    // The spies count each signal separately; one shared list is needed to see which came first.
    QList<QString> order;
    QObject::connect(control, &nxTRAYALERT::CloseClick, [&] { order << QStringLiteral("CloseClick"); });
    QObject::connect(control, &nxTRAYALERT::CloseDone, [&] { order << QStringLiteral("CloseDone"); });
    AlertBox* box = open(QStringLiteral("close me"), 0);
    const double height = box->heightTwips();
    clickGlyph(1);
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("CloseClick"), QStringLiteral("CloseDone")}));
    EXPECT_EQ(closeDone.at(0).at(0).toString(), QStringLiteral("alert-1"));
    // Parked: still loaded, inside the control at (0, 0) with its full height.
    ASSERT_EQ(control->GetAlert(1), box);
    EXPECT_FALSE(box->onDesktop());
    EXPECT_EQ(box->geometryTwips(), QRectF(0, 0, box->widthTwips(), height));
    // Closing a parked box again raises CloseDone once more.
    control->CloseIt(1);
    EXPECT_EQ(closeDone.count(), 2);
    // CloseClick belongs to the glyph: CloseIt raised CloseDone without it.
    EXPECT_EQ(closeClick.count(), 1);
}

TEST_F(AlertWindows, TheCloseTimerClosesAndUnloadsTheSlot)
{
    QSignalSpy closeDone(control, &nxTRAYALERT::CloseDone);
    open(QStringLiteral("timed"), 20);
    open(QStringLiteral("stays"), 0);
    // Unlike the glyph, the timer empties the slot, so GetAlert turns null.
    ASSERT_TRUE(waitUntil([&] { return control->GetAlert(1) == nullptr; }));
    ASSERT_EQ(closeDone.count(), 1);
    EXPECT_EQ(closeDone.at(0).at(1).value<qint16>(), 1);
    EXPECT_EQ(control->closeGlyph(1), nullptr);
    // Nothing left to make transparent; the other alert stays open.
    control->SetAlertTransparent(1, 10);
    // Longer than the first alert's 20 milliseconds, so a timer wrongly started for the other one
    // would have time to fire.
    QTest::qWait(50);
    EXPECT_EQ(control->loadedIndices(), QList<qint16>{2});
    // Indices below the highest are not reused.
    open(QStringLiteral("next"));
    EXPECT_EQ(control->loadedIndices(), (QList<qint16>{2, 3}));
}

TEST_F(AlertWindows, OpacityRisesFromStartAndEndsAtEnd)
{
    quint8 start = 50;
    control->properties().setStartTransparency(start);
    QList<int> atOpenDone;
    // Has to be read inside the handler: OpenDone is raised while the opacity is still that of the
    // last step, and the end value is set afterwards.
    QObject::connect(control, &nxTRAYALERT::OpenDone, [&](qint32, const QString&, qint16 index) {
        atOpenDone << control->GetAlert(index)->property("nxOpacity").toInt();
    });
    AlertBox* box = open(QStringLiteral("fading"));
    // 16 steps of 10 from 50, then the end value.
    EXPECT_EQ(atOpenDone, QList<int>{210});
    EXPECT_EQ(box->property("nxOpacity").toInt(), 255);
    control->SetAlertTransparent(1, 99);
    EXPECT_EQ(box->property("nxOpacity").toInt(), 99);
}

TEST_F(AlertWindows, ClicksReportWhetherThePressWasOnTheText)
{
    QSignalSpy clicks(control, &nxTRAYALERT::Click);
    QSignalSpy downs(control, &nxTRAYALERT::MouseDown);
    QSignalSpy ups(control, &nxTRAYALERT::MouseUp);
    AlertBox* box = open(QStringLiteral("first line|second line"));
    // The glyph's tag holds the top and bottom of the text as "start:end", in twips from the
    // inside of the box.
    const QStringList extent = control->closeGlyph(1)->tag().split(QLatin1Char(':'));
    ASSERT_EQ(extent.size(), 2);
    const double start = extent.at(0).toDouble();
    const double end = extent.at(1).toDouble();
    ASSERT_LT(start, end);
    // Mouse positions count from the outer corner of the box, so the sizing frame is added to go
    // from the text extent to a pixel to click.
    const int frame = box->framePixels();
    const int onText = frame + qRound((start + end) / 2 / Tpp);
    // Four pixels below the last line; the check that follows makes sure this is still inside the
    // box.
    const int belowText = frame + qRound(end / Tpp) + 4;
    ASSERT_LT(belowText, box->height() - frame);

    // Far left, but on a text line: horizontal position does not matter.
    QTest::mouseClick(box, Qt::LeftButton, Qt::ShiftModifier, QPoint(frame + 2, onText));
    QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, QPoint(box->width() / 2, belowText));
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_TRUE(clicks.at(0).at(2).toBool());
    EXPECT_FALSE(clicks.at(1).at(2).toBool());
    ASSERT_EQ(downs.count(), 2);
    EXPECT_EQ(downs.at(0).at(2).value<qint16>(), 1); // left button
    EXPECT_EQ(downs.at(0).at(3).value<qint16>(), 1); // shift
    EXPECT_EQ(downs.at(1).at(2).value<qint16>(), 2); // right button
    // The event reports twips from the inside, so the frame comes off again before scaling by 15.
    EXPECT_FLOAT_EQ(downs.at(0).at(5).toFloat(), float((onText - frame) * Tpp));
    EXPECT_FLOAT_EQ(control->lastPressY(), float((belowText - frame) * Tpp));
    EXPECT_EQ(ups.count(), 2);
}

TEST_F(AlertWindows, CaptionLinesAndSizes)
{
    QString caption = QStringLiteral("a|b");
    control->OpenIt(caption, QString(), QImage(), true, 0);
    // The caller's own string is changed, not just the text drawn.
    EXPECT_EQ(caption, QStringLiteral("a\r\nb"));
    EXPECT_EQ(control->GetAlert(1)->widthTwips(), 2175);

    const QString wide = QStringLiteral("A line much wider than the template box can hold at this size");
    AlertBox* box = open(wide);
    const QSizeF text = AlertPainting::TextExtent(wide, control->properties().Font(), Tpp);
    // 360 twips of margin are added to the text; the short caption above kept the template's 2175.
    EXPECT_EQ(box->widthTwips(), text.width() + 360);

    // No close glyph shown when asked so.
    open(QStringLiteral("no glyph"), 0, false);
    // The glyph exists either way; the argument decides whether it is shown.
    EXPECT_FALSE(control->closeGlyph(3)->isVisible());
    EXPECT_TRUE(control->closeGlyph(2)->isVisible());
}

// Captions larger than any screen, on a plain desktop and on one with panels at
// the left and top: the box, its surface and its rise stay within the work area.
TEST_F(AlertWindows, AHugeCaptionGetsABoxInsideTheWorkArea)
{
    const QString words = QStringLiteral("Vintage brass lamp ").repeated(6400).left(120000);
    // The captions overdo length, line count or both. 40000 times "x|" makes 40001 lines, more
    // than CountTokens can count without a warning, and the last one is 40 lines of 3000
    // characters.
    const struct {
        const char* name;
        QString caption;
    } captions[] = {
        {"120000 characters", words},
        {"600 bars", QStringLiteral("Bidlark has set Item: 1|Description: Lamp") + QStringLiteral("|").repeated(600)},
        {"more lines than a 16-bit count", QStringLiteral("x|").repeated(40000)},
        {"long lines", (words.left(3000) + QLatin1Char('|')).repeated(40)},
    };
    // The work area starts at (64, 24) here, which shows up any placement that uses its size but
    // forgets its origin.
    FixedAlertDesktop panels(QRect(0, 0, 1024, 768), QRect(64, 24, 960, 712));
    for (FixedAlertDesktop* screen : {&desktop, &panels}) {
        for (const auto& c : captions) {
            SCOPED_TRACE(c.name);
            // A new screen for each caption starts the sum of waits at zero, and the new control
            // puts the box in slot 1, which closeGlyph(1) below relies on.
            FixedAlertDesktop fresh(screen->screenPixels(), screen->workAreaPixels());
            install(fresh);
            AlertBox* box = open(c.caption);
            ASSERT_NE(box, nullptr);
            const QRect work = fresh.workAreaPixels();
            EXPECT_TRUE(work.contains(box->geometry()))
                << box->geometry().x() << "," << box->geometry().y() << " " << box->width() << "x" << box->height();
            const QRectF workTwips(work.x() * Tpp, work.y() * Tpp, work.width() * Tpp, work.height() * Tpp);
            // Checked in twips as well, since rounding to pixels could hide a small overhang.
            EXPECT_TRUE(workTwips.contains(box->geometryTwips()));
            // The surface is the box's inside, and the text extent lies within it.
            const QImage& surface = box->surface().image;
            EXPECT_LE(surface.width(), box->width());
            EXPECT_LE(surface.height(), box->height());
            const QStringList extent = control->closeGlyph(1)->tag().split(QLatin1Char(':'));
            ASSERT_EQ(extent.size(), 2);
            EXPECT_GE(extent.at(0).toDouble(), 0.0);
            EXPECT_LE(extent.at(1).toDouble(), box->innerHeightTwips());
            // The rise is one step of Speed (30) milliseconds per 120 twips of the box at most.
            EXPECT_LE(fresh.sleeps(), quint32(std::ceil(workTwips.height() / 120)) * 30u);
            // Counting what is not shown raises no overflow warning.
            EXPECT_TRUE(prompt.asked().isEmpty());
            install(desktop); // before fresh goes
        }
    }
}

TEST_F(AlertWindows, FailuresReachTheCallerAndLeaveNothingLoaded)
{
    // Turns a ControlError into its number and a normal return into 0; other exceptions pass
    // through.
    const auto numberOf = [&](const std::function<void()>& call) {
        try {
            call();
        } catch (const ControlError& error) {
            return error.number();
        }
        return 0;
    };
    // One more than an unsigned 16-bit number can hold.
    EXPECT_EQ(numberOf([&] { open(QStringLiteral("x"), 65536); }), 380);
    EXPECT_EQ(numberOf([&] { open(QStringLiteral("x"), -1); }), 380);
    // One below nxTray_Alert, the lowest value in nxTraySounds.
    control->properties().setSoundList(100);
    EXPECT_EQ(numberOf([&] { open(QStringLiteral("x")); }), 1814);
    EXPECT_TRUE(control->loadedIndices().isEmpty());
    EXPECT_TRUE(player.calls().isEmpty());
    control->properties().setPlaySound(false);
    // With sound off the same SoundList value does no harm, and the slot is 1 because the failed
    // calls used up none.
    EXPECT_EQ(numberOf([&] { open(QStringLiteral("silent")); }), 0);
    EXPECT_EQ(control->loadedIndices(), QList<qint16>{1});
    EXPECT_EQ(numberOf([&] { control->CloseIt(7); }), 340);
}

TEST_F(AlertWindows, TheSoundStartsAsTheAlertRises)
{
    open(QStringLiteral("with sound"));
    ASSERT_FALSE(player.calls().isEmpty());
    // Played without waiting, from memory.
    EXPECT_EQ(player.calls().constLast().kind, RecordingWavePlayer::Call::Play);
    // 1 + 4, the Windows flags SND_ASYNC and SND_MEMORY.
    EXPECT_EQ(player.calls().constLast().flags, 5);
}

TEST_F(AlertWindows, OnlyTheNewestBoxKeepsItsSizingFrame)
{
    AlertBox* first = open(QStringLiteral("one"));
    EXPECT_EQ(first->framePixels(), AlertBox::SizingFramePixels);
    AlertBox* second = open(QStringLiteral("two"));
    // An older box loses its frame when the next one opens, so code that converts mouse positions
    // has to ask for framePixels() each time.
    EXPECT_EQ(first->framePixels(), 0);
    EXPECT_EQ(second->framePixels(), AlertBox::SizingFramePixels);
}

TEST(ResizeHelper, AnObjectWithoutAWindowGetsAWarningAndNothingChanges)
{
    ScriptedPrompt prompt;
    Prompt::setCurrent(&prompt);
    nxTRAYALERT container;
    AlertBox box(&container, 1, Tpp);
    CRESIZECTL helper;
    // A first, valid call gives the helper a current control, so the failing one has something it
    // could wrongly replace.
    helper.AllowResize(&box);
    ASSERT_EQ(helper.currentControl(), &box);
    QObject plain;
    helper.AllowResize(&plain);
    // Done ahead of the ASSERT below, which could otherwise leave the test with a local prompt
    // still current.
    Prompt::setCurrent(nullptr);
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked().at(0).text,
              QStringLiteral("438:Error in call to AllowResize().\n\nError Description: "
                             "Object doesn't support this property or method"));
    EXPECT_EQ(prompt.asked().at(0).title, QStringLiteral("Warning"));
    EXPECT_EQ(prompt.asked().at(0).icon, Prompt::Icon::Critical);
    EXPECT_EQ(helper.currentControl(), &box);
    EXPECT_EQ(box.framePixels(), AlertBox::SizingFramePixels);
}

TEST_F(AlertWindows, TheIconIsDrawnAt60TwipsAndMakesRoomForItself)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(200, 0, 0));
    // 3780 dots per metre is about 96 per inch, so 32 pixels measure 8.47 millimetres, the 847
    // used below.
    icon.setDotsPerMeterX(3780);
    icon.setDotsPerMeterY(3780);
    QString caption = QStringLiteral("one|two|three|four|five|six");
    control->OpenIt(caption, QString(), icon, true, 0);
    AlertBox* box = control->GetAlert(1);
    const QImage& surface = box->surface().image;
    // (60, 60) twips is pixel (4, 4); the icon keeps its 32 pixels.
    EXPECT_EQ(surface.pixelColor(4, 4), QColor(200, 0, 0));
    EXPECT_EQ(surface.pixelColor(35, 35), QColor(200, 0, 0));
    // The icon covers pixels 4 to 35, so 36 is the first one outside.
    EXPECT_NE(surface.pixelColor(36, 36), QColor(200, 0, 0));
    // The allowance is the picture's height in hundredths of a millimetre (847) plus 60, as twips.
    const QSizeF text = AlertPainting::TextExtent(caption, control->properties().Font(), Tpp);
    // The template's 1815 is the lower limit. The fixed parts add up to 1267, so text taller than
    // 548 twips makes the box grow.
    EXPECT_EQ(box->heightTwips(), qMax(1815.0, double(qRound(text.height() + 847 + 60 + 360))));

    // Without a picture the DefaultIcon is taken.
    control->properties().setDefaultIcon(icon);
    AlertBox* second = open(QStringLiteral("default"));
    EXPECT_EQ(second->surface().image.pixelColor(10, 10), QColor(200, 0, 0));
}

TEST_F(AlertWindows, APictureGivenLateBoundIsDrawnToo)
{
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(0, 150, 0));
    // In the order OpenIt declares them: caption, return value, picture, close button, delay. The
    // picture travels inside a QVariant and has to come out as an image again.
    QVariantList args{QStringLiteral("late bound"), QStringLiteral("r"), QVariant(icon), true, 0};
    QVariant result;
    QString error;
    ASSERT_EQ(AlertDispatch::invoke(*control, 0x6003001C, ControlObject::Call::Method, args, result, error), 0)
        << error.toStdString();
    // Pixel (10, 10) lies within the icon, which starts at (4, 4).
    EXPECT_EQ(control->GetAlert(1)->surface().image.pixelColor(10, 10), QColor(0, 150, 0));
}
