/*
 * Drives NotchTabModel directly and checks both its state and the calls it makes on its host.
 * StripRecorder is attached to the model and logs those calls as text in order, so an expected log
 * fixes the sequence of events, change marks, access-key updates and paints. Strip builds a
 * control and empties the log; tests clear it again before a step whose entries they want alone.
 * Mouse tests rely on the layout left by the last paint.
 */
#include "StripRecorder.h"
#include "core/AppError.h"
#include "tabstrip/AccessKey.h"
#include "tabstrip/OleColor.h"

#include <gtest/gtest.h>

namespace
{
// A freshly placed control given tabs of these widths (captions "Tab1", ...),
// with the log cleared.
struct Strip {
    // The recorder is constructed from the model, so the model must be declared first; it is then
    // also destroyed after the recorder.
    NotchTabModel model;
    StripRecorder host{model};

    // InitProperties leaves one tab, so the first width goes to tab 1 and AddTab appends the rest.
    // The default widths give rectangles 2 pixels apart: 2 + 50 = 52, 54 + 53 = 107, 109 + 45 =
    // 154. An empty list gives tab 1 width 0.
    explicit Strip(const QList<qint32>& widths = {50, 53, 45})
    {
        model.InitProperties();
        model.setTabWidth(1, widths.value(0));
        for (qsizetype i = 1; i < widths.size(); ++i) {
            model.AddTab(widths.at(i));
        }
        host.log.clear();
    }
};

QStringList entries(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts) {
        list << QString::fromUtf8(text);
    }
    return list;
}

// Gives 0 when nothing is thrown, so a test expecting 6 or 9 fails then too. Other exception types
// pass through.
qint32 appErrorNumber(const std::function<void()>& action)
{
    try {
        action();
    } catch (const AppError& error) {
        return error.number();
    }
    return 0;
}
} // namespace

TEST(TabModel, NewControlTakesTheNewControlValuesAndOneTab)
{
    NotchTabModel model;
    // The recorder has to be attached before InitProperties, because the new BackColor and Font
    // are the host's ambient values.
    StripRecorder host(model);
    model.InitProperties();
    EXPECT_EQ(model.Alignment(), 0);
    EXPECT_EQ(model.TabHeight(), 22);
    EXPECT_EQ(model.BackColor(), host.ambientBackColor());
    EXPECT_EQ(model.ForeColor(), 0x80000012u);
    EXPECT_EQ(model.ForeColorActive(), OleColor::rgb(56, 80, 152));
    EXPECT_EQ(model.ForeColorHot(), OleColor::rgb(0, 0, 255));
    EXPECT_EQ(model.FrameColor(), OleColor::rgb(152, 160, 160));
    EXPECT_EQ(model.MaskColor(), OleColor::rgb(255, 0, 255));
    EXPECT_EQ(model.Font(), host.ambientFont());
    EXPECT_EQ(model.SelectedTab(), 1);
    EXPECT_EQ(model.NumberOfTabs(), 1);
    EXPECT_EQ(model.TabWidth(1), 60);
    EXPECT_EQ(model.TabCaption(1), QStringLiteral("Tab1"));
    EXPECT_EQ(model.TabPicture(1), nullptr);
    EXPECT_EQ(model.accessKeys(), QString());
}

// The index comes from previousTab, still 0 on a new control, so the first event reports 0
// although tab 1 was selected. Choosing tab 2 again is not skipped: it raises the event with index
// 2 and paints.
TEST(TabModel, SelectedTabRaisesTabPressedWithThePreviousTabThenRedraws)
{
    Strip strip;
    strip.model.setSelectedTab(3);
    strip.model.setSelectedTab(2);
    strip.model.setSelectedTab(2);
    // The handler sees the new SelectedTab; Index is the tab selected before.
    EXPECT_EQ(
        strip.host.log,
        entries({"TabPressed 0 (SelectedTab 3)", "changed SelectedTab", "paint", "TabPressed 3 (SelectedTab 2)",
                 "changed SelectedTab", "paint", "TabPressed 2 (SelectedTab 2)", "changed SelectedTab", "paint"}));
    EXPECT_EQ(strip.model.previousTab(), 2);
}

// 40000 is above 32767, the largest signed 16-bit value. It is refused before the state changes,
// so the selection stays at 1.
TEST(TabModel, SelectedTabBeyondSixteenBitsIsRefusedWithoutAnEvent)
{
    Strip strip;
    EXPECT_EQ(appErrorNumber([&] { strip.model.setSelectedTab(40000); }), 6);
    EXPECT_EQ(strip.model.SelectedTab(), 1);
    EXPECT_TRUE(strip.host.log.isEmpty());
}

// The target is the neighbouring number, limited to the range from 1 to the number of tabs: Right
// from 7 would give 8 and becomes 7, Left from 0 would give -1 and becomes 1.
TEST(TabModel, ArrowKeysMoveTheSelectionAndStopAtTheEnds)
{
    struct Case {
        qint32 from;
        int key;
        qint32 to;
    };
    const Case cases[] = {
        {7, Qt::Key_Right, 7}, {7, Qt::Key_Down, 7}, {1, Qt::Key_Left, 1}, {1, Qt::Key_Up, 1},   {3, Qt::Key_Right, 4},
        {3, Qt::Key_Down, 4},  {3, Qt::Key_Left, 2}, {3, Qt::Key_Up, 2},   {0, Qt::Key_Left, 1},
    };
    for (const Case& c : cases) {
        Strip strip({40, 40, 40, 40, 40, 40, 40});
        // Using the setter also makes c.from the previous tab, so the key's event carries it as
        // the index. The setter logs its own event, which is cleared before the key is sent.
        strip.model.setSelectedTab(c.from);
        strip.host.log.clear();
        strip.model.keyDown(c.key);
        EXPECT_EQ(strip.model.SelectedTab(), c.to) << "from " << c.from << " key " << c.key;
        // The event is raised even when the selection stays.
        EXPECT_EQ(strip.host.only(QStringLiteral("TabPressed")),
                  QStringList{QStringLiteral("TabPressed %1 (SelectedTab %2)").arg(c.from).arg(c.to)})
            << "from " << c.from << " key " << c.key;
    }
    Strip strip;
    strip.model.keyDown(Qt::Key_A);
    strip.model.keyDown(Qt::Key_Return);
    EXPECT_TRUE(strip.host.log.isEmpty());
}

// The caption is passed by reference: an empty one is filled in for the caller, a given one stays
// as it is. "Tab4" has no access key and logs no keys entry, while "&Bids" logs b before the
// change mark.
TEST(TabModel, AddTabNamesAnUncaptionedTabAfterItsNumber)
{
    Strip strip;
    QString text;
    EXPECT_EQ(strip.model.AddTab(60, text), 4);
    EXPECT_EQ(text, QStringLiteral("Tab4"));
    EXPECT_EQ(strip.model.TabCaption(4), QStringLiteral("Tab4"));
    EXPECT_EQ(strip.model.TabWidth(4), 60);
    EXPECT_EQ(strip.model.NumberOfTabs(), 4);
    EXPECT_EQ(strip.host.log, entries({"changed NumberOfTabs", "paint"}));

    strip.host.log.clear();
    QString caption = QStringLiteral("&Bids");
    EXPECT_EQ(strip.model.AddTab(30, caption), 5);
    EXPECT_EQ(caption, QStringLiteral("&Bids"));
    EXPECT_EQ(strip.host.log, entries({"keys b", "changed NumberOfTabs", "paint"}));
}

// DeleteTab lowers the count but keeps the slot, and with a single tab left it does nothing at
// all. Three tabs made slots 0 to 3, so index 4 is the first one outside even after the delete.
TEST(TabModel, DeleteTabDropsTheLastTabButNeverTheOnlyOne)
{
    Strip one({60});
    one.model.DeleteTab();
    EXPECT_EQ(one.model.NumberOfTabs(), 1);
    EXPECT_EQ(one.model.TabCaption(1), QStringLiteral("Tab1"));
    EXPECT_TRUE(one.host.log.isEmpty());

    Strip three;
    three.model.DeleteTab();
    EXPECT_EQ(three.model.NumberOfTabs(), 2);
    EXPECT_EQ(three.host.log, entries({"changed NumberOfTabs", "paint"}));
    // The dropped tab's slot still answers until a new tab takes it.
    EXPECT_EQ(three.model.TabWidth(3), 45);
    EXPECT_EQ(appErrorNumber([&] { three.model.TabWidth(4); }), 9);
    // Without arguments the new tab gets width 0. Reading 0 instead of the old 45 shows that the
    // reused slot is overwritten.
    three.model.AddTab();
    EXPECT_EQ(three.model.TabWidth(3), 0);
    EXPECT_EQ(three.model.TabCaption(3), QStringLiteral("Tab3"));
}

// With three tabs the indexes 0 to 3 are valid although tabs count from 1; slot 0 reads as empty.
// A refused write raises its error before marking a change or painting.
TEST(TabModel, IndexedPropertiesAnswerForEverySlotAndRaiseSubscriptErrorsOutside)
{
    Strip strip;
    EXPECT_EQ(strip.model.TabCaption(0), QString());
    EXPECT_EQ(strip.model.TabWidth(0), 0);
    EXPECT_EQ(appErrorNumber([&] { strip.model.TabCaption(-1); }), 9);
    EXPECT_EQ(appErrorNumber([&] { strip.model.setTabWidth(4, 10); }), 9);
    EXPECT_EQ(appErrorNumber([&] { strip.model.setTabPicture(4, {}); }), 9);
    EXPECT_TRUE(strip.host.log.isEmpty());
}

// Each row gives one write and the whole log it should leave. A caption write also resends the
// access keys, between the change mark and the paint.
TEST(TabModel, PropertyWritesMarkTheNameAndRedrawExceptForeColorHot)
{
    struct Case {
        const char* name;
        std::function<void(NotchTabModel&)> write;
        QStringList log;
    };
    const QList<Case> cases = {
        {"Alignment", [](NotchTabModel& m) { m.setAlignment(1); }, entries({"changed Alignment", "paint"})},
        {"TabHeight", [](NotchTabModel& m) { m.setTabHeight(30); }, entries({"changed TabHeight", "paint"})},
        {"BackColor", [](NotchTabModel& m) { m.setBackColor(1); }, entries({"changed BackColor", "paint"})},
        {"ForeColor", [](NotchTabModel& m) { m.setForeColor(1); }, entries({"changed ForeColor", "paint"})},
        {"ForeColorActive", [](NotchTabModel& m) { m.setForeColorActive(1); },
         entries({"changed ForeColorActive", "paint"})},
        {"ForeColorHot", [](NotchTabModel& m) { m.setForeColorHot(1); }, entries({"changed ForeColorHot"})},
        {"FrameColor", [](NotchTabModel& m) { m.setFrameColor(1); }, entries({"changed FrameColor", "paint"})},
        {"MaskColor", [](NotchTabModel& m) { m.setMaskColor(1); }, entries({"changed MaskColor", "paint"})},
        {"Font", [](NotchTabModel& m) { m.setFont(QStringLiteral("Serif,12")); }, entries({"changed Font", "paint"})},
        {"TabWidth", [](NotchTabModel& m) { m.setTabWidth(2, 70); }, entries({"changed TabWidth", "paint"})},
        {"TabPicture", [](NotchTabModel& m) { m.setTabPicture(2, {}); }, entries({"changed TabPicture", "paint"})},
        {"TabCaption", [](NotchTabModel& m) { m.setTabCaption(2, QStringLiteral("&Two")); },
         entries({"changed TabCaption", "keys t", "paint"})},
    };
    for (const Case& c : cases) {
        Strip strip;
        c.write(strip.model);
        EXPECT_EQ(strip.host.log, c.log) << c.name;
    }
}

// The caption is read from left to right: a doubled ampersand is used up as a pair, a single one
// marks the next character. So "&&&x" is a pair and then "&x", giving x, while "&&&&x" is two
// pairs and gives nothing. A trailing single ampersand marks nothing.
TEST(TabModel, AccessKeyOfACaption)
{
    struct Case {
        const char* caption;
        std::optional<char16_t> key;
    };
    const Case cases[] = {
        {"General", std::nullopt}, {"", std::nullopt},      {"&", std::nullopt},      {"Tab&", std::nullopt},
        {"&File", u'f'},           {"Fi&Le", u'l'},         {"&1st", u'1'},           {"a&&b", std::nullopt},
        {"&&", std::nullopt},      {"a&&b&c", u'c'},        {"&&&x", u'x'},           {"R&&&D", u'd'},
        {"&&&&x", std::nullopt},   {"x&&y&", std::nullopt}, {"&&x&&y", std::nullopt}, {"&\xc3\x84pfel", u'\u00e4'},
    };
    for (const Case& c : cases) {
        const auto key = accessKeyOf(QString::fromUtf8(c.caption));
        if (c.key) {
            ASSERT_TRUE(key.has_value()) << c.caption;
            EXPECT_EQ(key->unicode(), *c.key) << c.caption;
        } else {
            // The message is evaluated only when the check fails, that is when a key is present,
            // so the dereference is valid.
            EXPECT_FALSE(key.has_value()) << c.caption << " gave " << QString(*key).toStdString();
        }
    }
}

// accessKeys joins the tabs' keys in tab order and keeps duplicates, so "&Home" and "T&hree" give
// hh. The lookup returns the lowest tab number with the key, or 0 when there is none.
TEST(TabModel, AccessKeysSelectTheFirstTabCarryingTheKey)
{
    Strip strip;
    strip.model.setTabCaption(1, QStringLiteral("One"));
    strip.model.setTabCaption(2, QStringLiteral("Two"));
    strip.model.setTabCaption(3, QStringLiteral("T&hree"));
    EXPECT_EQ(strip.model.accessKeys(), QStringLiteral("h"));
    EXPECT_EQ(strip.host.only(QStringLiteral("keys")), entries({"keys ", "keys ", "keys h"}));
    strip.host.log.clear();
    strip.model.accessKeyPress(u'h');
    EXPECT_EQ(strip.model.SelectedTab(), 3);
    EXPECT_EQ(strip.host.only(QStringLiteral("TabPressed")), entries({"TabPressed 0 (SelectedTab 3)"}));
    // Codes compare exactly against the lower-case keys.
    EXPECT_EQ(strip.model.GetTabAccessKey(u'H'), 0);
    EXPECT_EQ(strip.model.GetTabAccessKey(u'x'), 0);

    strip.model.setTabCaption(1, QStringLiteral("&Home"));
    EXPECT_EQ(strip.model.accessKeys(), QStringLiteral("hh"));
    EXPECT_EQ(strip.model.GetTabAccessKey(u'h'), 1);
    strip.host.log.clear();
    strip.model.accessKeyPress(u'z');
    EXPECT_TRUE(strip.host.only(QStringLiteral("TabPressed")).isEmpty());
}

TEST(TabModel, MainWindowCaptionsGiveNoAccessKeys)
{
    Strip strip({60, 60, 60, 60, 60, 60, 60});
    const QStringList captions
        = {QStringLiteral("General"), QStringLiteral("HotKey"), QStringLiteral("About"), QStringLiteral("Update"),
           QStringLiteral("History"), QStringLiteral("MyBid"),  QStringLiteral("Bids")};
    for (qint32 i = 1; i <= 7; ++i) {
        strip.model.setTabCaption(i, captions.at(i - 1));
    }
    EXPECT_EQ(strip.model.accessKeys(), QString());
    EXPECT_EQ(strip.host.only(QStringLiteral("keys")).last(), QStringLiteral("keys "));
}

TEST(TabModel, PressOnATabSelectsItAndElsewhereRaisesMouseDownOnce)
{
    Strip strip; // tabs (2,2,52,22) grown to (0,0,54,24), (54,2,107,22), (109,2,154,22)
    struct Case {
        float x;
        float y;
        qint32 selects; // 0: MouseDown instead
    };
    // Coordinates are rounded to whole pixels before the hit test, and a tab's right edge lies
    // outside it. So 153.4 becomes 153 and hits tab 3, while 153.5 becomes 154 and misses. The
    // event itself carries the unrounded values.
    const Case cases[] = {
        {60, 10, 2},        {200, 10, 0}, // right of the last tab
        {120, 1, 0}, // above an unselected tab
        {100, 150, 0}, // the page body
        {153.4f, 21.4f, 3}, {153.5f, 10, 0}, // rounds to 154, the right edge
        {108.5f, 10, 0}, // rounds to 108 (half to even): the gap between tabs 2 and 3
        {109.5f, 10, 3},    {1, 0, 1}, // the selected tab's grown corner
    };
    for (const Case& c : cases) {
        Strip s;
        s.model.mouseDown(1, 0, c.x, c.y);
        if (c.selects != 0) {
            EXPECT_EQ(s.host.only(QStringLiteral("TabPressed")).size(), 1) << c.x << "," << c.y;
            EXPECT_EQ(s.model.SelectedTab(), c.selects) << c.x << "," << c.y;
            EXPECT_TRUE(s.host.only(QStringLiteral("MouseDown")).isEmpty()) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(s.host.only(QStringLiteral("MouseDown")),
                      QStringList{QStringLiteral("MouseDown 1 0 %1 %2").arg(c.x).arg(c.y)})
                << c.x << "," << c.y;
            EXPECT_EQ(s.model.SelectedTab(), 1) << c.x << "," << c.y;
        }
    }
    strip.model.mouseUp(2, 1, 5, 6);
    EXPECT_EQ(strip.host.log, entries({"MouseUp 2 1 5 6"}));
}

// Selecting tab 2 paints, and that paint grows its rectangle (54, 2, 107, 22) by 2 on each side.
// The two presses test opposite corners of the grown area.
TEST(TabModel, TheSelectedTabsGrownAreaHitsUntilTheNextPaint)
{
    Strip strip;
    strip.model.setSelectedTab(2);
    EXPECT_EQ(strip.model.tabRect(2), (TabRect{52, 0, 109, 24}));
    strip.host.log.clear();
    strip.model.mouseDown(1, 0, 52, 0);
    strip.model.mouseDown(1, 0, 108, 23);
    EXPECT_EQ(strip.host.only(QStringLiteral("TabPressed")),
              entries({"TabPressed 2 (SelectedTab 2)", "TabPressed 2 (SelectedTab 2)"}));
}

TEST(TabModel, PointerMovesTrackTheHotTabAndLeaving)
{
    Strip strip;
    auto step = [&](float x, float y, bool over) {
        strip.host.log.clear();
        strip.model.mouseMove(0, 0, x, y, over);
        return strip.host.log;
    };
    // The first move takes the capture before raising its event, and paints because the hot tab
    // goes from 0 to 2. Later moves over the control paint only when the hot tab or inBody
    // changes.
    EXPECT_EQ(step(60, 10, true), entries({"capture on", "MouseIn 0 0 60 10", "paint"}));
    EXPECT_EQ(strip.model.hotTab(), 2);
    EXPECT_EQ(step(70, 12, true), entries({"MouseIn 0 0 70 12"}));
    EXPECT_EQ(step(120, 10, true), entries({"MouseIn 0 0 120 10", "paint"}));
    EXPECT_EQ(strip.model.hotTab(), 3);
    // Between and beside the tabs the hot tab stays.
    EXPECT_EQ(step(300, 10, true), entries({"MouseIn 0 0 300 10"}));
    EXPECT_EQ(strip.model.hotTab(), 3);
    EXPECT_EQ(step(120, 100, true), entries({"MouseIn 0 0 120 100", "paint"}));
    EXPECT_EQ(strip.model.hotTab(), 0);
    EXPECT_TRUE(strip.model.inBody());
    EXPECT_EQ(step(130, 110, true), entries({"MouseIn 0 0 130 110"}));
    EXPECT_EQ(step(60, 10, true), entries({"MouseIn 0 0 60 10", "paint"}));
    EXPECT_FALSE(strip.model.inBody());
    EXPECT_EQ(step(60, 10, false), entries({"capture off", "MouseOut 0 0 60 10", "paint"}));
    EXPECT_EQ(strip.model.hotTab(), 0);
    // The capture is released once, on leaving. A further move outside still raises MouseOut and
    // paints, without a second release.
    EXPECT_EQ(step(500, 500, false), entries({"MouseOut 0 0 500 500", "paint"}));
}

TEST(TabModel, FocusChangesAndResizesRedraw)
{
    Strip strip;
    strip.model.setFocusFlag(true);
    EXPECT_TRUE(strip.model.focusFlag());
    strip.model.setFocusFlag(false);
    EXPECT_FALSE(strip.model.focusFlag());
    strip.model.resized();
    EXPECT_EQ(strip.host.log, entries({"paint", "paint", "paint"}));
}

// Rectangles are written by the layout that goes with a paint. With Alignment 2 none runs, so they
// keep their old values: tab 1 stays grown and tab 3 plain, although tab 3 is now selected.
TEST(TabModel, AlignmentOtherThanZeroOrOneNeitherPaintsNorLaysOut)
{
    Strip strip;
    strip.model.setAlignment(2);
    strip.model.setSelectedTab(3);
    strip.model.AddTab(40);
    EXPECT_TRUE(strip.host.only(QStringLiteral("paint")).isEmpty());
    EXPECT_EQ(strip.model.tabRect(1), (TabRect{0, 0, 54, 24}));
    EXPECT_EQ(strip.model.tabRect(3), (TabRect{109, 2, 154, 22}));
    // The fourth tab was never laid out, so it cannot be hit.
    EXPECT_EQ(strip.model.tabRectCount(), 3);
    strip.host.log.clear();
    // Once laid out, tab 4 would start at 154 + 2 = 156 and be 40 wide, so x = 170 would hit it.
    strip.model.mouseDown(1, 0, 170, 10);
    EXPECT_EQ(strip.host.only(QStringLiteral("MouseDown")).size(), 1);
    strip.model.setAlignment(1);
    EXPECT_EQ(strip.model.tabRectCount(), 4);
    EXPECT_EQ(strip.model.tabRect(3), (TabRect{107, 0, 156, 24}));
}

// DeleteTab does not adjust SelectedTab, so 3 remains as a number without a tab, and the layout
// then has no selected tab to grow.
TEST(TabModel, DeletingTheSelectedLastTabLeavesNoGrownTab)
{
    Strip strip;
    strip.model.setSelectedTab(3);
    strip.model.mouseMove(0, 0, 120, 10, true);
    strip.model.DeleteTab();
    EXPECT_EQ(strip.model.SelectedTab(), 3);
    EXPECT_FALSE(strip.model.lastLayout().hasSelected);
    EXPECT_EQ(strip.model.tabRectCount(), 2);
    EXPECT_EQ(strip.model.tabRect(1), (TabRect{2, 2, 52, 22}));
    strip.host.log.clear();
    strip.model.mouseDown(1, 0, 120, 10);
    EXPECT_EQ(strip.host.only(QStringLiteral("MouseDown")).size(), 1);
    // The arrow limit brings the selection back into range: 3 + 1 = 4 is cut to the two remaining
    // tabs, so Right ends on tab 2.
    strip.model.keyDown(Qt::Key_Right);
    EXPECT_EQ(strip.model.SelectedTab(), 2);
}

// A himetric unit is 0.01 mm, so 2540 make an inch, here 96 pixels. A width of 423 gives 423 * 96
// / 2540 = 15.987, which is not rounded to 16.
TEST(TabModel, PictureSizeIsItsHimetricSizeInPixels)
{
    struct Picture : TabPicture {
        Kind kind() const override { return Kind::Bitmap; }
        qint32 himetricWidth() const override { return 423; }
        qint32 himetricHeight() const override { return 2540; }
    };
    float x = -1;
    float y = -1;
    NotchTabModel::GetPictureSize(std::make_shared<Picture>(), x, y);
    EXPECT_NEAR(x, 15.987f, 0.001f);
    EXPECT_FLOAT_EQ(y, 96.0f);
    NotchTabModel::GetPictureSize(nullptr, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}
