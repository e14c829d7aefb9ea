/*
 * Checks how AlertProperties takes its defaults, limits values in its setters, tracks its changed
 * flag, and moves its state to and from a property bag. Tests that need known starting values get
 * them from placed(), then edit through the setters or ReadProperties. MemoryPropertyBag acts as
 * the store and also records the names written, so both omission and order can be compared. Two
 * unlike fonts show whether a font came from the control or from the ambient fallback. The last
 * test exercises the bag's own rule for leaving out defaults.
 */
#include "AlertProperties.h"

#include "controlhost/MemoryPropertyBag.h"
#include "support/QtPrinters.h"

#include <QColor>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace
{
QFont designFont()
{
    // Differs from ambientFont() in both family and size, so a test can tell which of the two a
    // property ended up with.
    return QFont(QStringLiteral("Design Sans"), 8);
}

QFont ambientFont()
{
    return QFont(QStringLiteral("Ambient Serif"), 12);
}

QImage icon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels. Filling it makes separate calls return equal images,
    // which the comparisons with icon() depend on.
    image.fill(QColor(10, 20, 30));
    return image;
}

AlertProperties placed()
{
    AlertProperties p;
    // InitProperties gives the state of a newly placed control, with the font passed in as its
    // own. The changed flag is still false afterwards, so tests can attribute a later true to
    // their own edits.
    p.InitProperties(designFont());
    return p;
}

// Every field, so two sets of properties compare at once.
void expectSame(const AlertProperties& a, const AlertProperties& b)
{
    // The changed flag is deliberately outside this comparison: a set just read reports false,
    // while an expected set built with setters reports true even when the values agree.
    EXPECT_EQ(a.BackColor(), b.BackColor());
    EXPECT_EQ(a.ForeColor(), b.ForeColor());
    EXPECT_EQ(a.Font(), b.Font());
    EXPECT_EQ(a.StartTransparency(), b.StartTransparency());
    EXPECT_EQ(a.EndTransparency(), b.EndTransparency());
    EXPECT_EQ(a.DefaultIcon(), b.DefaultIcon());
    EXPECT_EQ(a.GradientAdjustment(), b.GradientAdjustment());
    EXPECT_EQ(a.PlaySound(), b.PlaySound());
    EXPECT_EQ(a.TextInset(), b.TextInset());
    EXPECT_EQ(a.Speed(), b.Speed());
    EXPECT_EQ(a.SoundList(), b.SoundList());
}

// Gives back what is stored, but throws for one name.
class BrokenBag : public MemoryPropertyBag
{
public:
    explicit BrokenBag(QString broken)
        : m_broken(std::move(broken))
    {
    }
    QVariant readProperty(const QString& name, const QVariant& defaultValue) const override
    {
        // The throw comes before the base class is asked, so even a name that was written
        // successfully fails on reading. Other names behave as in an ordinary bag.
        if (name == m_broken) {
            throw std::runtime_error("unreadable");
        }
        return MemoryPropertyBag::readProperty(name, defaultValue);
    }

private:
    QString m_broken;
};
} // namespace

TEST(AlertProperties, NewlyPlacedControlHasTheDefaults)
{
    const AlertProperties p = placed();
    // Compared exactly rather than within a tolerance, so the default has to be the very double
    // that the literal 9.23 produces.
    EXPECT_EQ(p.GradientAdjustment(), 9.23);
    EXPECT_TRUE(p.PlaySound());
    EXPECT_EQ(p.Speed(), 30);
    EXPECT_EQ(p.SoundList(), 104);
    EXPECT_FALSE(p.TextInset());
    EXPECT_EQ(p.StartTransparency(), 255);
    EXPECT_EQ(p.EndTransparency(), 255);
    EXPECT_EQ(p.BackColor(), 0xFFC0C0u);
    // The top bit is set, so this value does not fit a signed 32-bit number; colours have to stay
    // unsigned throughout.
    EXPECT_EQ(p.ForeColor(), 0x80000012u);
    EXPECT_EQ(p.Font(), designFont());
    EXPECT_TRUE(p.DefaultIcon().isNull());
    EXPECT_FALSE(p.changed());
}

TEST(AlertProperties, SpeedIsKeptWithinOneToAHundredAndTheCallerSeesTheValueKept)
{
    // Covers both limits, the values just outside them and some far beyond. No expected result
    // equals the default of 30, so a setter that ignored a bad value instead of clamping it would
    // fail here.
    const struct {
        qint32 given;
        qint32 kept;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {55, 55}, {100, 100}, {101, 100}, {500, 100}};
    for (const auto& c : cases) {
        AlertProperties p = placed();
        qint32 value = c.given;
        // The setter takes its argument by reference and writes the kept value back: 500 goes in,
        // and both Speed() and the caller's variable hold 100 afterwards.
        p.setSpeed(value);
        EXPECT_EQ(p.Speed(), c.kept) << c.given;
        EXPECT_EQ(value, c.kept) << c.given;
    }
}

TEST(AlertProperties, StartTransparencyNeverExceedsEndTransparency)
{
    AlertProperties p = placed();
    // Both start at 255: EndTransparency cannot go lower until StartTransparency does.
    quint8 end = 200;
    p.setEndTransparency(end);
    EXPECT_EQ(end, 255);
    // Lowering the start to 0 removes the lower bound on the end, so the same request for 200 that
    // was raised to 255 above now succeeds.
    quint8 start = 0;
    p.setStartTransparency(start);
    end = 200;
    p.setEndTransparency(end);
    // The remaining steps use 200 as the upper bound for the start, so the test stops here if it
    // was not reached.
    ASSERT_EQ(p.EndTransparency(), 200);

    // 250 is above the end of 200 and is cut to 200. The start was 0 before, so this also shows
    // that the setter moves to the limit rather than keeping the old value.
    start = 250;
    p.setStartTransparency(start);
    EXPECT_EQ(p.StartTransparency(), 200);
    EXPECT_EQ(start, 200);
    start = 100;
    p.setStartTransparency(start);
    EXPECT_EQ(start, 100);

    // The opposite direction: 50 is below the start of 100, so the end is raised to 100 and the
    // start stays put. 180 lies above the start and is taken unchanged.
    end = 50;
    p.setEndTransparency(end);
    EXPECT_EQ(p.EndTransparency(), 100);
    EXPECT_EQ(end, 100);
    end = 180;
    p.setEndTransparency(end);
    EXPECT_EQ(p.EndTransparency(), 180);
    EXPECT_EQ(end, 180);
}

TEST(AlertProperties, EverySetterMarksTheStoredStateChanged)
{
    // Several entries pass the value the control already has, such as 9.23, 30 or 255. The flag
    // must therefore be raised by the call itself, not by a comparison with the old value.
    const std::function<void(AlertProperties&)> setters[] = {
        [](AlertProperties& p) { p.setBackColor(1); },
        [](AlertProperties& p) { p.setForeColor(1); },
        [](AlertProperties& p) { p.setFont(ambientFont()); },
        [](AlertProperties& p) {
            quint8 v = 255;
            p.setStartTransparency(v);
        },
        [](AlertProperties& p) {
            quint8 v = 255;
            p.setEndTransparency(v);
        },
        [](AlertProperties& p) { p.setDefaultIcon(QImage()); },
        [](AlertProperties& p) { p.setGradientAdjustment(9.23); },
        [](AlertProperties& p) { p.setPlaySound(true); },
        [](AlertProperties& p) { p.setTextInset(false); },
        [](AlertProperties& p) {
            qint32 v = 30;
            p.setSpeed(v);
        },
        [](AlertProperties& p) { p.setSoundList(7); },
    };
    int n = 0;
    for (const auto& set : setters) {
        // A fresh control for each setter keeps a flag raised by one from hiding another that
        // fails to raise it.
        AlertProperties p = placed();
        set(p);
        EXPECT_TRUE(p.changed()) << "setter " << n++;
        p.clearChanged();
        EXPECT_FALSE(p.changed());
    }
}

TEST(AlertProperties, AnEmptyStoreReadsAsANewControlButWithTheAmbientFont)
{
    AlertProperties read;
    read.ReadProperties(MemoryPropertyBag(), ambientFont());
    AlertProperties expected = placed();
    // The font is the one default that comes from the caller of ReadProperties, so the expected
    // set differs from a placed control only there.
    expected.setFont(ambientFont());
    expectSame(read, expected);
    EXPECT_FALSE(read.changed());
}

TEST(AlertProperties, StoredValuesAreTakenAsTheyAreWithoutTheSettersRules)
{
    MemoryPropertyBag bag;
    // Through the setters 500 would become 100, and an end of 10 would be raised to the start of
    // 250. Reading must keep such values, or a loaded control would differ from what was saved.
    bag.writeProperty(QStringLiteral("Speed"), 500);
    bag.writeProperty(QStringLiteral("StartTransparency"), 250);
    bag.writeProperty(QStringLiteral("EndTransparency"), 10);
    bag.writeProperty(QStringLiteral("SoundList"), 9999);
    AlertProperties p;
    p.ReadProperties(bag, ambientFont());
    EXPECT_EQ(p.Speed(), 500);
    EXPECT_EQ(p.StartTransparency(), 250);
    EXPECT_EQ(p.EndTransparency(), 10);
    EXPECT_EQ(p.SoundList(), 9999);
}

TEST(AlertProperties, WritingOmitsDefaultsAndKeepsTheOrder)
{
    MemoryPropertyBag bag;
    AlertProperties p = placed();
    // The font passed here is the default that the control's font is compared with. Both are the
    // design font, so not even Font is written.
    p.WriteProperties(bag, designFont());
    EXPECT_TRUE(bag.writes().isEmpty()) << bag.writes().join(QLatin1Char(',')).toStdString();

    // The design font differs from the ambient font, so it is written.
    p.WriteProperties(bag, ambientFont());
    EXPECT_EQ(bag.writes(), QStringList{QStringLiteral("Font")});

    // Clearing drops the recorded Font entry, so the list below holds only the names from the next
    // write.
    bag.clear();
    p.setTextInset(true);
    p.setBackColor(0x123456);
    p.setForeColor(0x654321);
    p.setGradientAdjustment(2.5);
    p.setPlaySound(false);
    qint32 speed = 45;
    p.setSpeed(speed);
    p.setSoundList(101);
    p.setDefaultIcon(icon());
    // The start goes down first: 90 fits under the end of 255, and then 240 fits above 90, so
    // neither value is clamped.
    quint8 start = 90;
    p.setStartTransparency(start);
    quint8 end = 240;
    p.setEndTransparency(end);
    // Font is absent from the expected names because it equals the ambient font again; the ten
    // other properties all differ from their defaults.
    p.WriteProperties(bag, designFont());
    EXPECT_EQ(bag.writes(),
              (QStringList{QStringLiteral("TextInset"), QStringLiteral("BackColor"), QStringLiteral("ForeColor"),
                           QStringLiteral("GradientAdjustment"), QStringLiteral("PlaySound"), QStringLiteral("Speed"),
                           QStringLiteral("SoundList"), QStringLiteral("DefaultIcon"),
                           QStringLiteral("StartTransparency"), QStringLiteral("EndTransparency")}));

    // Stored widths: colours as 32-bit numbers, Speed and SoundList 32-bit, transparencies 8-bit.
    EXPECT_EQ(bag.value(QStringLiteral("BackColor")).metaType().id(), QMetaType::UInt);
    EXPECT_EQ(bag.value(QStringLiteral("Speed")).metaType().id(), QMetaType::Int);
    EXPECT_EQ(bag.value(QStringLiteral("SoundList")).metaType().id(), QMetaType::Int);
    EXPECT_EQ(bag.value(QStringLiteral("StartTransparency")).metaType().id(), QMetaType::UChar);
    EXPECT_EQ(bag.value(QStringLiteral("GradientAdjustment")).metaType().id(), QMetaType::Double);
    EXPECT_EQ(bag.value(QStringLiteral("DefaultIcon")).metaType().id(), QMetaType::QImage);

    AlertProperties back;
    // Font was not stored, so it has to come from the ambient font given here. Passing the same
    // font as for the write is what makes the round trip complete.
    back.ReadProperties(bag, designFont());
    expectSame(back, p);
}

TEST(AlertProperties, AValueTheStoreCannotGiveIsSkipped)
{
    // The reader starts away from the defaults, so a skipped value is told
    // apart from one read as its default.
    AlertProperties reader = placed();
    qint32 speed = 77;
    reader.setSpeed(speed);
    quint8 start = 90;
    reader.setStartTransparency(start);
    reader.setTextInset(true);
    reader.setBackColor(0x123456);
    reader.setDefaultIcon(icon());
    reader.setGradientAdjustment(3.5);

    const struct {
        const char* name;
        QVariant value;
        // Tells whether the property still has the reader's earlier value after the failed read.
        std::function<bool(const AlertProperties&)> kept;
    } unreadable[] = {
        {"Speed", QStringLiteral("fast"),
         [](const AlertProperties& p) {
             return p.Speed() == 77;
         }},
        // beyond the 16 bits it is stored in
        {"Speed", 40000,
         [](const AlertProperties& p) {
             return p.Speed() == 77;
         }},
        // beyond the 8-bit field
        {"StartTransparency", 300,
         [](const AlertProperties& p) {
             return p.StartTransparency() == 90;
         }},
        {"Font", QStringLiteral("Arial"),
         [](const AlertProperties& p) {
             // A missing font would read as the ambient font, so finding the design font shows
             // that the unusable value was skipped and not replaced by the fallback.
             return p.Font() == designFont();
         }},
        {"DefaultIcon", 42,
         [](const AlertProperties& p) {
             return p.DefaultIcon() == icon();
         }},
        {"TextInset", QStringLiteral("maybe"),
         [](const AlertProperties& p) {
             return p.TextInset();
         }},
        {"BackColor", QStringLiteral("red"),
         [](const AlertProperties& p) {
             return p.BackColor() == 0x123456u;
         }},
    };
    for (const auto& c : unreadable) {
        MemoryPropertyBag bag;
        bag.writeProperty(QString::fromLatin1(c.name), c.value);
        bag.writeProperty(QStringLiteral("SoundList"), 102); // the others are still read
        // Each case works on a copy, because reading also resets the properties missing from the
        // bag to their defaults.
        AlertProperties p = reader;
        p.ReadProperties(bag, ambientFont());
        EXPECT_TRUE(c.kept(p)) << c.name << " " << c.value.toString().toStdString();
        EXPECT_EQ(p.SoundList(), 102) << c.name;
    }

    BrokenBag broken(QStringLiteral("GradientAdjustment"));
    // Three distinct numbers separate the outcomes: 2.0 would mean the stored value was read, 9.23
    // the default was used, and 3.5 the old value was kept.
    broken.writeProperty(QStringLiteral("GradientAdjustment"), 2.0);
    broken.writeProperty(QStringLiteral("PlaySound"), false);
    AlertProperties p = reader;
    p.ReadProperties(broken, ambientFont());
    EXPECT_EQ(p.GradientAdjustment(), 3.5);
    // The default is true, so false proves that the exception for one name did not stop another
    // from being read.
    EXPECT_FALSE(p.PlaySound());
}

TEST(PropertyBag, WritesOnlyValuesThatDifferFromTheirDefault)
{
    MemoryPropertyBag bag;
    bag.writeProperty(QStringLiteral("same"), 5, 5);
    // An 8-bit 255 and an int 255 count as equal although their types differ. Without that, a
    // transparency at its default could be written merely because of its width.
    bag.writeProperty(QStringLiteral("sameNumberOtherWidth"), QVariant::fromValue(quint8(255)), 255);
    bag.writeProperty(QStringLiteral("other"), 6, 5);
    bag.writeProperty(QStringLiteral("font"), ambientFont(), designFont());
    EXPECT_EQ(bag.writes(), (QStringList{QStringLiteral("other"), QStringLiteral("font")}));
}
