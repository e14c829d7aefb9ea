#pragma once

#include "AlertInterface.h"
#include "AlertValue.h"
#include "controlhost/ControlObject.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

// The argument handling the library's late-bound members share: conversions
// that fail as the control's language fails them (error 13 "Type mismatch",
// error 6 "Overflow"), optional arguments with their defaults, argument
// counts, and by-reference write-back.
namespace DispatchArguments
{

// A failed call: the result and its description.
struct CallFailed {
    qint32 code;
    QString description;
};

// Throws CallFailed for a failed conversion.
void check(AlertValue::Conversion conversion);

qint64 whole(const QVariant& value, qint64 lowest, qint64 highest);
qint16 int16(const QVariant& value);
qint32 int32(const QVariant& value);
quint8 uint8(const QVariant& value);
QString text(const QVariant& value);

template <typename T> T converted(const QVariant& value, AlertValue::Conversion (*convert)(const QVariant&, T&))
{
    T out{};
    check(convert(value, out));
    return out;
}

// Gives a by-reference argument its new value, in the type the caller passed where it converts.
void writeBack(QVariant& argument, QVariant value);
// The argument at index, or the member's default for an optional argument left off.
QVariant argument(const QVariantList& args, const AlertInterface::Member& member, qsizetype index);
// Throws CallFailed unless required <= given <= most.
void checkCount(qsizetype given, qsizetype required, qsizetype most);
// The CallFailed of an unknown member (or of a call the member does not take).
CallFailed memberNotFound(qint32 dispId);

// One late-bound call of member (null: dispId is unknown). A method takes
// only a method call, with its argument count checked; run then makes the
// call. Returns 0, or the failure's number with its description in error.
qint32 invoke(const AlertInterface::Member* member, qint32 dispId, ControlObject::Call call, const QVariantList& args,
              QString& error, const std::function<void(const AlertInterface::Member&)>& run);

} // namespace DispatchArguments
