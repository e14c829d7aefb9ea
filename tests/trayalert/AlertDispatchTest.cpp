/*
 * Drives the alert control the way a late-bound caller does, with a numeric identifier, a kind of
 * call and a list of variants. The fixture's helpers pass everything through AlertDispatch::invoke
 * and keep the last result and error text in members for the tests to read. Arguments go in by
 * reference, because clamped values and the changed caption are handed back in the same list. The
 * tests cover properties, clamping, error codes and then the methods that open, find and close
 * alerts. A fixed desktop and a scripted prompt replace the real ones while a test runs.
 */
#include "AlertDispatch.h"
#include "AlertBox.h"
#include "AlertCloseGlyph.h"
#include "AlertDesktop.h"
#include "AlertDispatchIds.h"
#include "ControlError.h"
#include "nxTRAYALERT.h"

#include "prompt/Prompt.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Id = AlertDispatchIds;
using Call = ControlObject::Call;

namespace
{
QImage picture(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A control on a fixed screen whose animation steps take no time.
class AlertDispatchTest : public testing::Test
{
protected:
    AlertDispatchTest()
    {
        // The control already exists at this point, since member initialisers run before this
        // body. The desktop and the prompt are in place before the first call on it.
        AlertDesktop::setCurrent(&m_desktop);
        Prompt::setCurrent(&m_prompt);
    }
    ~AlertDispatchTest() override
    {
        // Goes first, so that the control is taken down while the test desktop and prompt are
        // still current.
        delete m_control;
        AlertDesktop::setCurrent(nullptr);
        Prompt::setCurrent(nullptr);
    }

    qint32 call(qint32 id, Call kind, QVariantList& args)
    {
        return AlertDispatch::invoke(*m_control, id, kind, args, m_result, m_error);
    }
    qint32 put(qint32 id, const QVariant& value)
    {
        // The list is dropped on return, so a test that wants to see a value handed back has to
        // use call() with a list of its own.
        QVariantList args{value};
        return call(id, Call::PropertyPut, args);
    }
    QVariant get(qint32 id)
    {
        QVariantList args;
        // An ASSERT would not compile here, as it returns without a value and this function has to
        // return one.
        EXPECT_EQ(call(id, Call::PropertyGet, args), 0) << m_error.toStdString();
        return m_result;
    }
    // Quick, silent alerts.
    void quiet()
    {
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(put(Id::Speed, 1), 0);
        ASSERT_EQ(put(Id::PlaySound, false), 0);
    }

    FixedAlertDesktop m_desktop{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 728)};
    ScriptedPrompt m_prompt;
    nxTRAYALERT* m_control = new nxTRAYALERT;
    QVariant m_result;
    QString m_error;
};
} // namespace

TEST_F(AlertDispatchTest, EveryPropertyIsWrittenAndReadByItsIdentifier)
{
    const QFont font(QStringLiteral("Dispatch Sans"), 15);
    // The value read back has the property's own type, whatever type was put: the text "12" comes
    // back as the integer 12, and the integer 100 as a quint8. StartTransparency has to stay ahead
    // of EndTransparency: it is 255 at first, and an end of 200 would be raised to that.
    const struct {
        const char* name;
        qint32 id;
        QVariant put;
        QVariant got;
    } cases[] = {
        {"BackColor", Id::BackColor, 0x123456, 0x123456u},
        {"ForeColor", Id::ForeColor, 0x80000005u, 0x80000005u},
        {"StartTransparency", Id::StartTransparency, 100, QVariant::fromValue(quint8(100))},
        {"EndTransparency", Id::EndTransparency, 200, QVariant::fromValue(quint8(200))},
        {"GradientAdjustment", Id::GradientAdjustment, 2.5, 2.5},
        {"PlaySound", Id::PlaySound, false, false},
        {"TextInset", Id::TextInset, true, true},
        {"Speed", Id::Speed, QStringLiteral("12"), 12},
        {"SoundList", Id::SoundList, 999, 999},
        {"Font", Id::Font, font, font},
        {"DefaultIcon", Id::DefaultIcon, picture(Qt::red), picture(Qt::red)},
    };
    for (const auto& c : cases) {
        // Clears the mark of the previous row, so each put has to set it again by itself.
        m_control->properties().clearChanged();
        ASSERT_EQ(put(c.id, c.put), 0) << c.name << m_error.toStdString();
        EXPECT_TRUE(m_control->properties().changed()) << c.name;
        const QVariant got = get(c.id);
        EXPECT_EQ(got, c.got) << c.name;
        // QVariant compares numbers of different types by value, so equality alone would not
        // notice a wrong type.
        EXPECT_EQ(got.metaType(), c.got.metaType()) << c.name;
    }
    const AlertProperties& p = m_control->properties();
    EXPECT_EQ(p.BackColor(), 0x123456u);
    EXPECT_EQ(p.StartTransparency(), 100);
    EXPECT_EQ(p.Speed(), 12);
    EXPECT_EQ(p.Font(), font);

    // A property called as a method is read.
    QVariantList none;
    EXPECT_EQ(call(Id::Speed, Call::Method, none), 0);
    EXPECT_EQ(m_result, 12);
    // Putting no picture clears the icon.
    ASSERT_EQ(put(Id::DefaultIcon, QVariant()), 0);
    EXPECT_TRUE(p.DefaultIcon().isNull());
}

TEST_F(AlertDispatchTest, ClampedPutsGiveTheCallerTheValueKept)
{
    // The rows share one control and build on each other, so their order matters. Once the start
    // is 0, an end of 200 fits; a start of 250 is then lowered to 200; and with the start at 100,
    // an end of 50 is raised to 100.
    const struct {
        qint32 id;
        QVariant given;
        QVariant kept;
    } cases[] = {
        {Id::Speed, 0, 1},
        {Id::Speed, 500, 100},
        {Id::Speed, QStringLiteral("500"), QStringLiteral("100")}, // in the caller's own type
        {Id::EndTransparency, 200, 255}, // not below StartTransparency, 255 at first
        {Id::StartTransparency, 0, 0},
        {Id::EndTransparency, 200, 200},
        {Id::StartTransparency, 250, 200},
        {Id::StartTransparency, 100, 100},
        {Id::EndTransparency, 50, 100},
    };
    for (const auto& c : cases) {
        QVariantList args{c.given};
        ASSERT_EQ(call(c.id, Call::PropertyPut, args), 0) << m_error.toStdString();
        EXPECT_EQ(args.at(0), c.kept) << c.given.toString().toStdString();
        EXPECT_EQ(args.at(0).metaType(), c.kept.metaType());
    }
}

TEST_F(AlertDispatchTest, CallErrors)
{
    // Codes by cause: 13 for a value of the wrong type, 6 for a number outside the range of its
    // target, such as 256 for 8 bits or 40000 for a signed 16-bit index, and the 0x8002 values for
    // an unknown member, a missing argument or a surplus one. The last row gets past all these
    // checks and fails in the control itself.
    const struct {
        const char* what;
        qint32 id;
        Call kind;
        QVariantList args;
        qint32 code;
    } cases[] = {
        {"unknown identifier", 0x60030099, Call::Method, {}, qint32(0x80020003u)},
        {"property call of a method", Id::CloseIt, Call::PropertyGet, {1}, qint32(0x80020003u)},
        {"text for a number", Id::Speed, Call::PropertyPut, {QStringLiteral("fast")}, 13},
        {"a number for a font", Id::Font, Call::PropertyPut, {12}, 13},
        {"text for a picture", Id::SetBackPicture, Call::Method, {QStringLiteral("x")}, 13},
        {"beyond 32 bits", Id::Speed, Call::PropertyPut, {1e12}, 6},
        {"beyond 8 bits", Id::StartTransparency, Call::PropertyPut, {256}, 6},
        {"beyond 16 bits", Id::CloseIt, Call::Method, {40000}, 6},
        {"put without a value", Id::Speed, Call::PropertyPut, {}, qint32(0x8002000Fu)},
        {"get with an argument", Id::Speed, Call::PropertyGet, {1}, qint32(0x8002000Eu)},
        {"no caption", Id::OpenIt, Call::Method, {}, qint32(0x8002000Fu)},
        {"no index", Id::SetAlertTransparent, Call::Method, {1}, qint32(0x8002000Fu)},
        {"six arguments", Id::OpenIt, Call::Method, {QStringLiteral("a"), {}, {}, true, 0, 1}, qint32(0x8002000Eu)},
        {"no such alert", Id::CloseIt, Call::Method, {99}, ControlError::ElementMissing},
    };
    // Copied on purpose: the table is const, and call() needs a list it may change.
    for (auto c : cases) {
        m_error.clear();
        EXPECT_EQ(call(c.id, c.kind, c.args), c.code) << c.what;
        EXPECT_FALSE(m_error.isEmpty()) << c.what;
    }
    QVariantList mismatch{QStringLiteral("fast")};
    call(Id::Speed, Call::PropertyPut, mismatch);
    EXPECT_EQ(m_error, QStringLiteral("Type mismatch"));
    // Still the initial value: neither the failed puts of the table nor this one changed the
    // property.
    EXPECT_EQ(m_control->properties().Speed(), 30);
}

TEST_F(AlertDispatchTest, OpenItTakesItsDefaultsAndGivesBackTheChangedCaption)
{
    quiet();
    QSignalSpy opened(m_control, &nxTRAYALERT::OpenDone);
    // Only the caption is given. The return text, the picture, the close button and the delay are
    // left to their defaults.
    QVariantList args{QStringLiteral("one|two")};
    ASSERT_EQ(call(Id::OpenIt, Call::Method, args), 0) << m_error.toStdString();
    EXPECT_EQ(args.at(0), QStringLiteral("one\r\ntwo"));
    EXPECT_FALSE(m_result.isValid());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(1).toString(), QString()); // ClickReturn ""
    EXPECT_EQ(opened.at(0).at(2).toInt(), 1);
    ASSERT_TRUE(m_control->closeGlyph(1));
    EXPECT_FALSE(m_control->closeGlyph(1)->isHidden()); // CloseButton true

    // Given arguments, and an empty one in an optional place taken as left off.
    args = {QStringLiteral("three"), QStringLiteral("ret"), QVariant(), false, 0};
    ASSERT_EQ(call(Id::OpenIt, Call::Method, args), 0) << m_error.toStdString();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1).at(1).toString(), QStringLiteral("ret"));
    EXPECT_EQ(opened.at(1).at(2).toInt(), 2);
    EXPECT_TRUE(m_control->closeGlyph(2)->isHidden());
    // The first alert is still open, so the second one got the next index instead of taking its
    // place.
    EXPECT_EQ(m_control->loadedIndices(), (QList<qint16>{1, 2}));
}

TEST_F(AlertDispatchTest, AFailingOpenItPassesTheControlsErrorAndStillGivesBackTheCaption)
{
    quiet();
    QString direct = QStringLiteral("a|b");
    qint32 expected = 0;
    try {
        // Calls the control directly to learn which error these arguments raise, so the test
        // doesn't fix the number itself.
        m_control->OpenIt(direct, QString(), QImage(), true, 70000);
    } catch (const ControlError& error) {
        expected = error.number();
    }
    // With no error here the comparison below would expect 0, and the test would no longer be
    // about a failure.
    ASSERT_NE(expected, 0);

    QVariantList args{QStringLiteral("a|b"), QString(), QVariant(), true, 70000};
    EXPECT_EQ(call(Id::OpenIt, Call::Method, args), expected);
    EXPECT_FALSE(m_error.isEmpty());
    // The caption is changed before the failure, and the dispatcher hands it back although the
    // call returned an error.
    EXPECT_EQ(args.at(0), QStringLiteral("a\r\nb"));
}

TEST_F(AlertDispatchTest, AlertMethodsReachTheirAlert)
{
    quiet();
    QVariantList open{QStringLiteral("text"), QStringLiteral("back")};
    ASSERT_EQ(call(Id::OpenIt, Call::Method, open), 0) << m_error.toStdString();

    // The index is given as text and still finds alert 1.
    QVariantList index{QStringLiteral("1")};
    ASSERT_EQ(call(Id::GetAlert, Call::Method, index), 0);
    ASSERT_EQ(m_result.metaType(), QMetaType::fromType<QObject*>());
    EXPECT_EQ(m_result.value<QObject*>(), m_control->GetAlert(1));
    // Keeps the comparison above from passing with two null pointers.
    EXPECT_NE(m_control->GetAlert(1), nullptr);

    QVariantList transparent{1, 100};
    ASSERT_EQ(call(Id::SetAlertTransparent, Call::Method, transparent), 0);
    // 100 of 255 is an opacity of about 0.392; the tolerance leaves room for rounding when the
    // window stores it.
    EXPECT_NEAR(m_control->GetAlert(1)->windowOpacity(), 100 / 255.0, 0.01);

    // Errors of these two are ignored: an index without an alert gives nothing.
    QVariantList missing{7};
    EXPECT_EQ(call(Id::GetAlert, Call::Method, missing), 0);
    EXPECT_FALSE(m_result.isValid());
    QVariantList missingTransparent{7, 10};
    EXPECT_EQ(call(Id::SetAlertTransparent, Call::Method, missingTransparent), 0);

    QSignalSpy closed(m_control, &nxTRAYALERT::CloseDone);
    QVariantList close{1};
    ASSERT_EQ(call(Id::CloseIt, Call::Method, close), 0) << m_error.toStdString();
    ASSERT_EQ(closed.size(), 1);
    // The text given as ClickReturn when the alert was opened comes back when it closes.
    EXPECT_EQ(closed.at(0).at(0).toString(), QStringLiteral("back"));

    QVariantList back{picture(Qt::blue)};
    EXPECT_EQ(call(Id::SetBackPicture, Call::Method, back), 0);
    // An empty value in place of the picture is accepted and is no type mismatch.
    QVariantList clear{QVariant()};
    EXPECT_EQ(call(Id::SetBackPicture, Call::Method, clear), 0);
}
