/*
 * Tests the adapter that turns one packed alert record into a series of calls on a hosted control.
 * A recording control stands at the far end and keeps every call in order, so the tests can look
 * up the last value put to a property and check that the opening call came last. Texts travel
 * inside the record as numeric references handed out by the shared AlertObjects, and have to be
 * held there until the adapter has run. The other tests cover the error numbers and the choice of
 * a sound by file name.
 */
#include "controlhost/ControlObject.h"
#include "support/TestFolder.h"
#include "tray/AlertObjects.h"
#include "tray/AlertRecord.h"
#include "tray/TrayAlertAdapter.h"

#include <QFile>
#include <QObject>

#include <gtest/gtest.h>

namespace
{
// A hosted control that records the members called on it.
class RecordingControl : public ControlObject
{
public:
    // Hides the enumeration of the same name inherited from ControlObject, which is why that one
    // is written with its class in front throughout this class.
    struct Call {
        qint32 id;
        ControlObject::Call kind;
        QVariantList args;
    };

    QObject* qobject() override { return &m_object; }
    qint32 invoke(qint32 dispId, ControlObject::Call kind, QVariantList& args, QVariant&, QString& error) override
    {
        // Recorded before the failure check, so a call that is made to fail appears in the list as
        // well.
        calls.append({dispId, kind, args});
        if (dispId == failOn) {
            error = QStringLiteral("it failed");
            return 5;
        }
        return 0;
    }
    void saveProperties(PropertyBag&) override {}
    bool isDirty() const override { return false; }

    // Later puts win. A property that was never put gives an invalid QVariant.
    QVariant put(qint32 id) const
    {
        QVariant last;
        for (const Call& call : calls)
            if (call.id == id && call.kind == ControlObject::Call::PropertyPut)
                last = call.args.constLast();
        return last;
    }

    QList<Call> calls;
    qint32 failOn = 0;

private:
    QObject m_object;
};

QVariantList argsFor(const AlertRecord& record)
{
    // The record's bytes are copied as they lie in memory, so the array is exactly as long as the
    // structure. The texts are not copied with it, only their references.
    return {QByteArray(reinterpret_cast<const char*>(&record), sizeof(AlertRecord)), 0, QString()};
}
} // namespace

TEST(TrayAlertAdapter, TheRecordBecomesTheControlsPropertiesAndOpenIt)
{
    TestFolder folder;
    // The file has to exist on disk, since the adapter turns PlaySound on only when it finds it;
    // these four bytes are enough.
    folder.write(QStringLiteral("type.wav"), "RIFF");
    AlertObjects& objects = AlertObjects::instance();
    AlertRecord record;
    record.gradient = 2;
    record.backColor = 0xC08080;
    record.foreColor = 0xFF0000;
    record.playSound = -1;
    record.closeButton = -1;
    record.closeDelay = 5000;
    record.endTransparency = 255;
    record.startTransparency = 0;
    record.text = objects.keep(QStringLiteral("Bidlark has set Item: 1"));
    record.clickReturn = objects.keep(QStringLiteral("Gavelnote link goes here"));
    record.soundFile = objects.keep(folder.file(QStringLiteral("type.wav")));

    RecordingControl control;
    TrayAlertAdapter adapter(&control);
    QVariantList args = argsFor(record);
    QString error;
    ASSERT_EQ(adapter.invoke(TrayAlertAdapter::ShowAlertId, args, error), 0) << error.toStdString();
    EXPECT_EQ(control.put(0x68030016).toDouble(), 2.0);        // GradientAdjustment
    EXPECT_EQ(control.put(0x68030019).toUInt(), 0xC08080u);     // BackColor
    EXPECT_EQ(control.put(0x68030018).toUInt(), 0xFF0000u);     // ForeColor
    EXPECT_EQ(control.put(0x68030035).toInt(), 0);              // StartTransparency
    EXPECT_EQ(control.put(0x68030034).toInt(), 255);            // EndTransparency
    EXPECT_EQ(control.put(0x68030015).toBool(), true);          // PlaySound: the file is there
    EXPECT_EQ(control.put(0x68030013).toInt(), 104);            // the type sound
    ASSERT_FALSE(control.calls.isEmpty());
    // The properties have to be set before the alert opens, so the opening call must be the last
    // one recorded.
    const RecordingControl::Call& open = control.calls.constLast();
    EXPECT_EQ(open.id, 0x6003001C);
    EXPECT_EQ(open.kind, ControlObject::Call::Method);
    ASSERT_EQ(open.args.size(), 5);
    EXPECT_EQ(open.args.at(0).toString(), QStringLiteral("Bidlark has set Item: 1"));
    EXPECT_EQ(open.args.at(1).toString(), QStringLiteral("Gavelnote link goes here"));
    EXPECT_FALSE(open.args.at(2).isValid()); // no picture
    EXPECT_EQ(open.args.at(3).toBool(), true);
    EXPECT_EQ(open.args.at(4).toInt(), 5000);

    // Without the sound file beside the program the alert is silent.
    QFile::remove(folder.file(QStringLiteral("type.wav")));
    // Leaves only the calls of the second showing for put() to find. The reference named open
    // points into this list and must not be used from here on.
    control.calls.clear();
    args = argsFor(record);
    ASSERT_EQ(adapter.invoke(TrayAlertAdapter::ShowAlertId, args, error), 0);
    EXPECT_EQ(control.put(0x68030015).toBool(), false);
    // AlertObjects is shared and outlives the test, so each kept text is given back.
    for (quint32 reference : {record.text, record.clickReturn, record.soundFile})
        objects.release(reference);
}

// Each call breaks one thing: an unknown identifier, two arguments where three are needed, a
// record of 8 bytes that is too short, and at last a failing control. In that case the control's
// own number and message come through unchanged.
TEST(TrayAlertAdapter, FailuresComeBackWithTheirNumbers)
{
    RecordingControl control;
    TrayAlertAdapter adapter(&control);
    QString error;
    QVariantList args = argsFor(AlertRecord());
    EXPECT_EQ(adapter.invoke(0x60030001, args, error), qint32(0x80020003u));
    QVariantList twoArgs{QByteArray(sizeof(AlertRecord), '\0'), 0};
    EXPECT_EQ(adapter.invoke(TrayAlertAdapter::ShowAlertId, twoArgs, error), qint32(0x8002000Eu));
    QVariantList shortRecord{QByteArray(8, '\0'), 0, QString()};
    EXPECT_EQ(adapter.invoke(TrayAlertAdapter::ShowAlertId, shortRecord, error), 13);
    control.failOn = 0x6003001C;
    EXPECT_EQ(adapter.invoke(TrayAlertAdapter::ShowAlertId, args, error), 5);
    EXPECT_EQ(error, QStringLiteral("it failed"));
}

TEST(TrayAlertAdapter, SoundsAreChosenByTheFilesName)
{
    // Only the file name counts, without regard to case or folder: EMAIL.wav gives 102. Unknown
    // names and an empty path give 0.
    const struct {
        const char* file;
        qint32 sound;
    } cases[] = {{"/p/alert.wav", 101}, {"/p/EMAIL.wav", 102}, {"/p/online.wav", 103},
                 {"/p/type.wav", 104},  {"/p/other.wav", 0},   {"", 0}};
    for (const auto& each : cases)
        EXPECT_EQ(TrayAlertAdapter::soundFor(QString::fromLatin1(each.file)), each.sound) << each.file;
}
