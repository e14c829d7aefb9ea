/*
 * Checks how the tab model saves its properties to a property bag and loads them again: the names
 * and their order, the values taken when a property is missing, what remains when a stored value
 * is unusable, and how stored numbers convert. The tests fill a bag, either through
 * WriteProperties() or by hand, pass it to ReadProperties() and then look at the model's getters.
 * Where a StripRecorder is attached, it is attached before InitProperties() or ReadProperties(),
 * because the model takes ambient values from its host and reports to it while reading.
 */
#include "StripRecorder.h"
#include "controlhost/MemoryPropertyBag.h"
#include "tabstrip/OleColor.h"

#include <gtest/gtest.h>

namespace
{
// A picture with no image behind it. The tests need a value of the picture type and a pointer they
// can recognise again.
struct Picture : TabPicture {
    Kind kind() const override { return Kind::Bitmap; }
    qint32 himetricWidth() const override { return 423; }
    qint32 himetricHeight() const override { return 423; }
};

// A bag that fails on one name, as a bag whose stored value is damaged does.
class FailingBag : public MemoryPropertyBag
{
public:
    explicit FailingBag(QString failing)
        : m_failing(std::move(failing))
    {
    }
    QVariant readProperty(const QString& name, const QVariant& defaultValue) const override
    {
        // Throws before the lookup, so a value stored under the failing name never reaches the
        // reader.
        if (name == m_failing) {
            throw std::runtime_error("damaged value");
        }
        return MemoryPropertyBag::readProperty(name, defaultValue);
    }

private:
    QString m_failing;
};
} // namespace

TEST(TabStoredForm, WritesEveryPropertyUnderItsExactNameEveryTime)
{
    NotchTabModel model;
    StripRecorder host(model);
    // This leaves the model with one tab, so the two AddTab() calls below make tabs 2 and 3.
    model.InitProperties();
    model.AddTab(53, QStringLiteral("&Second"), std::make_shared<Picture>());
    model.AddTab(45);
    MemoryPropertyBag bag;
    model.WriteProperties(bag);
    const QStringList names
        = {QStringLiteral("Alignment"),  QStringLiteral("TabHeight"),       QStringLiteral("BackColor"),
           QStringLiteral("ForeColor"),  QStringLiteral("ForeColorActive"), QStringLiteral("ForeColorHot"),
           QStringLiteral("FrameColor"), QStringLiteral("MaskColor"),       QStringLiteral("SelectedTab"),
           QStringLiteral("Font"),       QStringLiteral("NumberOfTabs"),    QStringLiteral("TabWidth1"),
           QStringLiteral("TabText1"),   QStringLiteral("TabPicture1"),     QStringLiteral("TabWidth2"),
           QStringLiteral("TabText2"),   QStringLiteral("TabPicture2"),     QStringLiteral("TabWidth3"),
           QStringLiteral("TabText3"),   QStringLiteral("TabPicture3")};
    // The lists are compared in order, so this also fixes the sequence: NumberOfTabs comes before
    // the tab entries, which follow tab by tab as width, text and picture.
    EXPECT_EQ(bag.writes(), names);
    EXPECT_EQ(bag.value(QStringLiteral("TabText2")).toString(), QStringLiteral("&Second"));
    EXPECT_EQ(bag.value(QStringLiteral("TabWidth3")).toInt(), 45);
    EXPECT_EQ(bag.value(QStringLiteral("ForeColor")).toUInt(), 0x80000012u);
    // The name is among the writes although tab 1 has no picture: a missing picture is written as
    // an invalid value, not skipped.
    EXPECT_FALSE(bag.value(QStringLiteral("TabPicture1")).isValid());

    // Unchanged values are written again on the next save.
    bag.clear();
    // This comparison also needs clear() to empty the list of writes; otherwise the names would
    // appear twice.
    model.WriteProperties(bag);
    EXPECT_EQ(bag.writes(), names);
}

TEST(TabStoredForm, ReadsBackWhatWasWritten)
{
    NotchTabModel source;
    StripRecorder sourceHost(source);
    source.InitProperties();
    const auto picture = std::make_shared<Picture>();
    source.AddTab(53, QStringLiteral("&Second"), picture);
    source.AddTab(45, QStringLiteral("Th&ird"));
    source.setTabHeight(30);
    source.setAlignment(1);
    source.setForeColorHot(OleColor::rgb(1, 2, 3));
    source.setFont(QStringLiteral("Serif,11"));
    source.setSelectedTab(2);
    MemoryPropertyBag bag;
    source.WriteProperties(bag);

    // InitProperties() is not called on the copy, so the values below have to come from the bag.
    NotchTabModel copy;
    StripRecorder host(copy);
    copy.ReadProperties(bag);
    EXPECT_EQ(copy.Alignment(), 1);
    EXPECT_EQ(copy.TabHeight(), 30);
    // The source never had its BackColor set. InitProperties() took the host's ambient colour, and
    // that was saved like any other value.
    EXPECT_EQ(copy.BackColor(), sourceHost.ambientBackColor());
    EXPECT_EQ(copy.ForeColorHot(), OleColor::rgb(1, 2, 3));
    EXPECT_EQ(copy.Font(), QStringLiteral("Serif,11"));
    EXPECT_EQ(copy.SelectedTab(), 2);
    EXPECT_EQ(copy.NumberOfTabs(), 3);
    EXPECT_EQ(copy.TabCaption(1), QStringLiteral("Tab1"));
    EXPECT_EQ(copy.TabCaption(2), QStringLiteral("&Second"));
    EXPECT_EQ(copy.TabWidth(3), 45);
    // The very same picture object comes back, since this compares pointers.
    EXPECT_EQ(copy.TabPicture(2), picture);
    EXPECT_EQ(copy.TabPicture(3), nullptr);
    // The keys are the letters after '&' in lower case, in tab order: "Tab1" has none, "&Second"
    // gives s and "Th&ird" gives i.
    EXPECT_EQ(copy.accessKeys(), QStringLiteral("si"));
    // SelectedTab is read through its property, so TabPressed fires while reading.
    EXPECT_EQ(host.only(QStringLiteral("TabPressed")), QStringList{QStringLiteral("TabPressed 0 (SelectedTab 2)")});
    // The access keys are announced last, when the captions they are taken from have been read.
    EXPECT_EQ(host.log.last(), QStringLiteral("keys si"));
}

TEST(TabStoredForm, MissingPropertiesTakeTheirReadDefaults)
{
    NotchTabModel model;
    StripRecorder host(model);
    model.InitProperties();
    model.setAlignment(1);
    const MemoryPropertyBag empty;
    model.ReadProperties(empty);
    EXPECT_EQ(model.Alignment(), 1); // the current value
    EXPECT_EQ(model.TabHeight(), 25); // a new control has 22
    // The default is a fixed colour, not the host's ambient 0x00C0D0E0 that InitProperties() had
    // put there. The font below does fall back to the ambient one.
    EXPECT_EQ(model.BackColor(), OleColor::rgb(240, 240, 224));
    EXPECT_EQ(model.ForeColor(), 0x80000012u);
    EXPECT_EQ(model.ForeColorActive(), OleColor::rgb(56, 80, 152));
    EXPECT_EQ(model.ForeColorHot(), OleColor::rgb(0, 0, 255));
    EXPECT_EQ(model.FrameColor(), OleColor::rgb(152, 160, 160));
    EXPECT_EQ(model.MaskColor(), OleColor::rgb(255, 0, 255));
    EXPECT_EQ(model.SelectedTab(), 1);
    EXPECT_EQ(model.Font(), host.ambientFont());
    EXPECT_EQ(model.NumberOfTabs(), 0);
    // One slot remains in the tab array even when the number of tabs is 0.
    EXPECT_EQ(model.tabSlotCount(), 1);

    MemoryPropertyBag twoTabs;
    twoTabs.writeProperty(QStringLiteral("NumberOfTabs"), 2);
    twoTabs.writeProperty(QStringLiteral("TabText2"), QStringLiteral("Two"));
    model.ReadProperties(twoTabs);
    // A tab counted but not described gets width 0 and an empty caption, not the "Tab1" of a new
    // control.
    EXPECT_EQ(model.TabWidth(1), 0);
    EXPECT_EQ(model.TabCaption(1), QString());
    EXPECT_EQ(model.TabCaption(2), QStringLiteral("Two"));
    EXPECT_EQ(model.TabPicture(2), nullptr);
}

TEST(TabStoredForm, FailingPropertiesAreSkippedAndReadingGoesOn)
{
    struct Case {
        const char* name;
        QVariant value;
    };
    // Each value is of the wrong kind or out of range for its property. 3.0e10 is above
    // 2147483647, the largest qint32; 0x100000000 is one more than 32 bits hold; 40000 is above
    // 32767, the largest qint16, which is the type TabPressed carries.
    const Case cases[] = {
        {"TabHeight", QStringLiteral("tall")},
        {"TabHeight", 3.0e10},
        {"BackColor", QStringLiteral("blue")},
        {"BackColor", qlonglong(0x100000000)},
        {"SelectedTab", QStringLiteral("")},
        {"SelectedTab", 40000},
        {"NumberOfTabs", -1},
        {"NumberOfTabs", 100000},
        {"TabPicture1", QStringLiteral("picture.bmp")},
    };
    for (const Case& c : cases) {
        NotchTabModel model;
        StripRecorder host(model);
        model.InitProperties();
        // 30 and the colour below differ from the read defaults, 25 and RGB(240, 240, 224). That
        // way a property that keeps its current value can be told from one that falls back to its
        // default.
        model.setTabHeight(30);
        model.setBackColor(OleColor::rgb(9, 9, 9));
        model.setSelectedTab(1);
        MemoryPropertyBag bag;
        model.WriteProperties(bag);
        bag.writeProperty(QString::fromUtf8(c.name), c.value);
        // A good value in another property shows that one failure does not end the reading.
        bag.writeProperty(QStringLiteral("MaskColor"), OleColor::rgb(1, 1, 1));
        model.ReadProperties(bag);
        EXPECT_EQ(model.TabHeight(), 30) << c.name;
        EXPECT_EQ(model.BackColor(), OleColor::rgb(9, 9, 9)) << c.name;
        EXPECT_EQ(model.SelectedTab(), 1) << c.name;
        EXPECT_EQ(model.NumberOfTabs(), 1) << c.name;
        EXPECT_EQ(model.TabCaption(1), QStringLiteral("Tab1")) << c.name;
        EXPECT_EQ(model.MaskColor(), OleColor::rgb(1, 1, 1)) << c.name;
    }

    // The tabs are read into a fresh array, so a tab value that fails leaves it empty.
    MemoryPropertyBag pictureAsText;
    pictureAsText.writeProperty(QStringLiteral("NumberOfTabs"), 1);
    pictureAsText.writeProperty(QStringLiteral("TabText1"),
                                QVariant::fromValue(TabPicturePtr(std::make_shared<Picture>())));
    pictureAsText.writeProperty(QStringLiteral("TabWidth1"), 70);
    NotchTabModel reread;
    reread.InitProperties();
    reread.ReadProperties(pictureAsText);
    EXPECT_EQ(reread.TabCaption(1), QString());
    // The failed caption does not take the rest of its tab with it: the width is still read.
    EXPECT_EQ(reread.TabWidth(1), 70);

    FailingBag bag(QStringLiteral("TabHeight"));
    bag.writeProperty(QStringLiteral("TabHeight"), 40);
    bag.writeProperty(QStringLiteral("FrameColor"), OleColor::rgb(2, 2, 2));
    // No host is attached here, so reading has to work without one.
    NotchTabModel model;
    model.InitProperties();
    model.ReadProperties(bag);
    // 22 is the height from InitProperties(), neither the stored 40 nor the default 25: a property
    // that throws keeps its current value, while a missing one takes its default.
    EXPECT_EQ(model.TabHeight(), 22);
    EXPECT_EQ(model.FrameColor(), OleColor::rgb(2, 2, 2));
}

TEST(TabStoredForm, StoredNumbersConvertLikeTheControlsOwnTypes)
{
    struct Case {
        QVariant stored;
        qint32 tabHeight;
    };
    // Spaces around a number in text are ignored, and true counts as -1, as VARIANT_TRUE does in
    // COM.
    const Case cases[] = {
        {QStringLiteral(" 30 "), 30},
        {22.5, 22}, // halves round to even
        {23.5, 24},
        {true, -1},
        {qlonglong(-7), -7},
    };
    for (const Case& c : cases) {
        MemoryPropertyBag bag;
        bag.writeProperty(QStringLiteral("TabHeight"), c.stored);
        bag.writeProperty(QStringLiteral("ForeColor"), qlonglong(-2147483630)); // 0x80000012 as a signed value
        NotchTabModel model;
        model.ReadProperties(bag);
        EXPECT_EQ(model.TabHeight(), c.tabHeight) << c.stored.toString().toStdString();
        // -2147483630 + 4294967296 = 2147483666, which is 0x80000012: a colour stored as a
        // negative number keeps its bits.
        EXPECT_EQ(model.ForeColor(), 0x80000012u);
    }
}
