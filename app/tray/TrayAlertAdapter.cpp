/*
 * Turns a ShowAlert call into property writes and one OpenIt call on the hosted control. invoke
 * checks the call and unpacks the record's bytes, then ShowAlert looks up the record's references
 * in AlertObjects, sets the properties and opens the alert last. The references must therefore
 * still be held when the call is made. Errors come back as a nonzero number with a text.
 */
#include "TrayAlertAdapter.h"

#include "AlertObjects.h"
#include "controlhost/ControlObject.h"

#include <QFileInfo>

namespace
{
// The hosted control's members.
constexpr qint32 OpenItId = 0x6003001C;
constexpr qint32 BackColorId = 0x68030019;
constexpr qint32 ForeColorId = 0x68030018;
// As a signed 32-bit id this is -512, the standard OLE DISPID_FONT.
constexpr qint32 FontId = qint32(0xFFFFFE00u);
constexpr qint32 StartTransparencyId = 0x68030035;
constexpr qint32 EndTransparencyId = 0x68030034;
constexpr qint32 GradientAdjustmentId = 0x68030016;
constexpr qint32 PlaySoundId = 0x68030015;
constexpr qint32 TextInsetId = 0x6803002D;
constexpr qint32 SoundListId = 0x68030013;

constexpr qint32 DISP_E_MEMBERNOTFOUND = qint32(0x80020003u);
constexpr qint32 DISP_E_BADPARAMCOUNT = qint32(0x8002000Eu);
// Positive, while the two codes above are negative, so callers must test for nonzero rather than
// for a negative result.
constexpr qint32 TypeMismatch = 13;
} // namespace

qint32 TrayAlertAdapter::soundFor(const QString& soundFile)
{
    // Case and folder don't matter, and only the last suffix is dropped: "sounds/E-Mail.wav" gives
    // "e-mail" and 102, but "alert.old.wav" gives "alert.old" and 0.
    const QString name = QFileInfo(soundFile).completeBaseName().toLower();
    if (name == QLatin1String("alert"))
        return 101;
    if (name == QLatin1String("email") || name == QLatin1String("e-mail"))
        return 102;
    if (name == QLatin1String("online"))
        return 103;
    if (name == QLatin1String("type"))
        return 104;
    return 0;
}

qint32 TrayAlertAdapter::invoke(qint32 dispId, QVariantList& args, QString& error)
{
    if (dispId != ShowAlertId) {
        error = QStringLiteral("Member not found.");
        return DISP_E_MEMBERNOTFOUND;
    }
    if (args.size() != 3) {
        error = QStringLiteral("Invalid number of parameters.");
        return DISP_E_BADPARAMCOUNT;
    }
    const QByteArray bytes = args.at(0).toByteArray();
    // toByteArray also converts other types such as strings, so the type is checked as well. The
    // size must be exactly 96 bytes, the size of AlertRecord, for the copy below.
    if (args.at(0).typeId() != QMetaType::QByteArray || bytes.size() != qsizetype(sizeof(AlertRecord))) {
        error = QStringLiteral("Type mismatch");
        return TypeMismatch;
    }
    AlertRecord record;
    memcpy(&record, bytes.constData(), sizeof(AlertRecord));
    return ShowAlert(record, error);
}

qint32 TrayAlertAdapter::put(qint32 dispId, const QVariant& value, QString& error)
{
    QVariantList args{value};
    QVariant result;
    return m_control->invoke(dispId, ControlObject::Call::PropertyPut, args, result, error);
}

qint32 TrayAlertAdapter::ShowAlert(const AlertRecord& record, QString& error)
{
    if (!m_control) {
        error = QStringLiteral("The alert control is not loaded.");
        return 91;
    }
    const AlertObjects& objects = AlertObjects::instance();
    const QString soundFile = objects.get(record.soundFile).toString();
    const qint32 sound = soundFor(soundFile);
    const bool playSound = record.playSound != 0 && sound != 0 && QFileInfo(soundFile).isFile();

    struct Put {
        qint32 id;
        QVariant value;
    };
    // The list is sent in this order, which the transparency entries rely on. For start 200 and
    // end 80 the control receives end 255, start 200, end 80.
    QList<Put> puts{
        {GradientAdjustmentId, double(record.gradient)},
        {BackColorId, record.backColor},
        {ForeColorId, record.foreColor},
        {TextInsetId, record.textInset != 0},
        // Start first is only lowered to the end value already there; the end
        // value then raises to the start value at most, so the pair lands as given
        // whatever the control held before.
        {EndTransparencyId, 255},
        {StartTransparencyId, qint32(record.startTransparency)},
        {EndTransparencyId, qint32(record.endTransparency)},
        {PlaySoundId, playSound},
    };
    // The sound kind is set even when playSound is false; an unrecognised file name leaves the
    // control's SoundList as it was.
    if (sound != 0)
        puts.append({SoundListId, sound});
    const QVariant font = objects.get(record.font);
    if (font.isValid())
        puts.append({FontId, font});
    for (const Put& each : puts) {
        // The first failure ends the call before the alert opens. Properties already written stay
        // changed.
        if (const qint32 failed = put(each.id, each.value, error))
            return failed;
    }

    // OpenIt takes its arguments by position. A text reference of 0 becomes an empty string, and a
    // picture reference of 0 an invalid QVariant.
    QVariantList args{objects.get(record.text).toString(), objects.get(record.clickReturn).toString(),
                      objects.get(record.picture), record.closeButton != 0, record.closeDelay};
    QVariant result;
    return m_control->invoke(OpenItId, ControlObject::Call::Method, args, result, error);
}
