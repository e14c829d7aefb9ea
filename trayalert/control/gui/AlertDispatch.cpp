/*
 * Carries out late-bound calls on the tray alert control. invoke looks the member up by its
 * identifier and hands DispatchArguments::invoke a callback, which sends methods to callMethod,
 * puts to putProperty and other property calls to getProperty. Variants are converted to the
 * control's types on the way in. Some members also write a value back into the argument list, so
 * the list must stay the caller's own and not a copy.
 */
#include "AlertDispatch.h"

#include "AlertBox.h"
#include "AlertDispatchIds.h"
#include "AlertInterface.h"
#include "AlertValue.h"
#include "ControlError.h"
#include "DispatchArguments.h"
#include "nxTRAYALERT.h"

namespace AlertDispatch
{
namespace
{
using namespace DispatchArguments;

QVariant getProperty(nxTRAYALERT& control, qint32 id)
{
    namespace Id = AlertDispatchIds;
    const AlertProperties& p = control.properties();
    switch (id) {
    case Id::BackColor:
        return p.BackColor();
    case Id::Font:
        return p.Font();
    case Id::ForeColor:
        return p.ForeColor();
    case Id::StartTransparency:
        // fromValue keeps the property's own type in the variant; a bare byte would be promoted to
        // int.
        return QVariant::fromValue(p.StartTransparency());
    case Id::EndTransparency:
        return QVariant::fromValue(p.EndTransparency());
    case Id::DefaultIcon:
        return p.DefaultIcon();
    case Id::GradientAdjustment:
        return p.GradientAdjustment();
    case Id::PlaySound:
        return p.PlaySound();
    case Id::TextInset:
        return p.TextInset();
    case Id::Speed:
        return p.Speed();
    case Id::SoundList:
        return p.SoundList();
    default:
        return {};
    }
}

// Converts the value to the property's type before calling the setter, so a value that does not
// convert leaves the property as it was. The value comes by reference because some of the puts
// write to it.
void putProperty(nxTRAYALERT& control, qint32 id, QVariant& value)
{
    namespace Id = AlertDispatchIds;
    AlertProperties& p = control.properties();
    switch (id) {
    case Id::BackColor:
        p.setBackColor(converted<quint32>(value, AlertValue::toColor));
        break;
    case Id::Font:
        p.setFont(converted<QFont>(value, AlertValue::toFont));
        break;
    case Id::ForeColor:
        p.setForeColor(converted<quint32>(value, AlertValue::toColor));
        break;
    case Id::StartTransparency: {
        // A local of the exact type goes through the setter and then back to the caller, who thus
        // reads the value as the setter left it. If the setter throws, the caller's variant stays
        // unchanged.
        quint8 kept = uint8(value);
        p.setStartTransparency(kept);
        writeBack(value, QVariant::fromValue(kept));
        break;
    }
    case Id::EndTransparency: {
        quint8 kept = uint8(value);
        p.setEndTransparency(kept);
        writeBack(value, QVariant::fromValue(kept));
        break;
    }
    case Id::DefaultIcon:
        p.setDefaultIcon(converted<QImage>(value, AlertValue::toPicture));
        break;
    case Id::GradientAdjustment:
        p.setGradientAdjustment(converted<double>(value, AlertValue::toDouble));
        break;
    case Id::PlaySound:
        p.setPlaySound(converted<bool>(value, AlertValue::toBool));
        break;
    case Id::TextInset:
        p.setTextInset(converted<bool>(value, AlertValue::toBool));
        break;
    case Id::Speed: {
        // Same round trip as the transparencies, with a 32-bit number.
        qint32 kept = int32(value);
        p.setSpeed(kept);
        writeBack(value, kept);
        break;
    }
    case Id::SoundList:
        // Nothing is written back here, unlike Speed; the caller's variant keeps what was passed.
        p.setSoundList(int32(value));
        break;
    default:
        break;
    }
}

void OpenIt(nxTRAYALERT& control, const AlertInterface::Member& member, QVariantList& args)
{
    // Not const, because control.OpenIt may change it. All five arguments are converted before the
    // control is called, so one that does not convert opens no alert and leaves the caller's
    // caption alone.
    QString caption = text(argument(args, member, 0));
    const QString clickReturn = text(argument(args, member, 1));
    const QImage picture = converted<QImage>(argument(args, member, 2), AlertValue::toPicture);
    const bool closeButton = converted<bool>(argument(args, member, 3), AlertValue::toBool);
    const qint32 closeDelay = int32(argument(args, member, 4));
    // The caller sees the changed caption even when the alert fails part-way.
    try {
        control.OpenIt(caption, clickReturn, picture, closeButton, closeDelay);
    } catch (...) {
        writeBack(args[0], caption);
        // Rethrown unchanged, so the caller gets both the caption and the original error.
        throw;
    }
    writeBack(args[0], caption);
}

// Runs the method the member names and returns its result. Of these methods GetAlert alone has
// one; the others end at the empty variant at the bottom.
QVariant callMethod(nxTRAYALERT& control, const AlertInterface::Member& member, QVariantList& args)
{
    namespace Id = AlertDispatchIds;
    switch (member.id) {
    case Id::OpenIt:
        OpenIt(control, member, args);
        break;
    case Id::CloseIt:
        control.CloseIt(int16(argument(args, member, 0)));
        break;
    case Id::SetBackPicture:
        control.SetBackPicture(converted<QImage>(argument(args, member, 0), AlertValue::toPicture));
        break;
    case Id::GetAlert: {
        // Converted outside the try block, so an index of the wrong type or out of range is still
        // reported; the catch covers just the control's own errors.
        const qint16 index = int16(argument(args, member, 0));
        // Errors are ignored: an index without an alert gives nothing.
        try {
            if (AlertBox* box = control.GetAlert(index)) {
                // Stored as a plain QObject pointer, so the receiver can use the box without
                // knowing the AlertBox type.
                return QVariant::fromValue<QObject*>(box);
            }
        } catch (const std::exception&) {
        }
        return {};
    }
    case Id::SetAlertTransparent: {
        // As in GetAlert, both conversions can fail visibly, while an error from the control
        // itself is dropped and the call counts as done.
        const qint16 index = int16(argument(args, member, 0));
        const quint8 value = uint8(argument(args, member, 1));
        try {
            control.SetAlertTransparent(index, value);
        } catch (const std::exception&) {
        }
        break;
    }
    default:
        break;
    }
    return {};
}
} // namespace

qint32 invoke(nxTRAYALERT& control, qint32 dispId, ControlObject::Call call, QVariantList& args, QVariant& result,
              QString& error)
{
    // Cleared first, so a put, a method without a result or a failed call does not leave an
    // earlier value behind.
    result = QVariant();
    return DispatchArguments::invoke(AlertInterface::find(dispId), dispId, call, args, error,
                                     [&](const AlertInterface::Member& member) {
                                         // The member's kind is tested before the call type, so
                                         // the branches below deal with properties only.
                                         if (member.kind == AlertInterface::Kind::Method) {
                                             result = callMethod(control, member, args);
                                         } else if (call == ControlObject::Call::PropertyPut) {
                                             // Exactly one argument, the new value. The check must
                                             // come before args.last(), which needs a list that is
                                             // not empty.
                                             checkCount(args.size(), 1, 1);
                                             // The element itself is passed, so a value written
                                             // back lands in the caller's list.
                                             putProperty(control, member.id, args.last());
                                         } else {
                                             // Reached by a get and by a property called as a
                                             // method; neither may bring arguments.
                                             checkCount(args.size(), 0, 0);
                                             result = getProperty(control, member.id);
                                         }
                                     });
}

} // namespace AlertDispatch
