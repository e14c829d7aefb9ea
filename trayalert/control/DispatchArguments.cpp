/*
 * Lets the code of a late-bound member convert its arguments in a straight line and throw on the
 * first failure. The helpers throw CallFailed, and invoke catches it around the run callback and
 * turns it into a result number and a description. Helpers called outside invoke therefore need a
 * handler of their own.
 */
#include "DispatchArguments.h"

#include "ControlError.h"
#include "controlhost/ControlObject.h"

#include <limits>

namespace DispatchArguments
{

void check(AlertValue::Conversion conversion)
{
    if (conversion == AlertValue::Conversion::TypeMismatch) {
        throw CallFailed{ControlError::TypeMismatch, ControlError::standardDescription(ControlError::TypeMismatch)};
    }
    if (conversion == AlertValue::Conversion::Overflow) {
        throw CallFailed{ControlError::Overflow, ControlError::standardDescription(ControlError::Overflow)};
    }
}

qint64 whole(const QVariant& value, qint64 lowest, qint64 highest)
{
    qint64 out = 0;
    check(AlertValue::toWhole(value, lowest, highest, out));
    return out;
}

qint16 int16(const QVariant& value)
{
    // The limits make the narrowing exact: 40000 raises error 6 instead of wrapping.
    return qint16(whole(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

qint32 int32(const QVariant& value)
{
    return qint32(whole(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

quint8 uint8(const QVariant& value)
{
    return quint8(whole(value, 0, std::numeric_limits<quint8>::max()));
}

QString text(const QVariant& value)
{
    return converted<QString>(value, AlertValue::toText);
}

// Takes value by copy so it can be converted in place. A 16-bit argument given an int 5 stays
// 16-bit; an empty argument, or one whose type the value cannot become, takes the value's own
// type.
void writeBack(QVariant& argument, QVariant value)
{
    if (argument.isValid() && argument.metaType() != value.metaType() && value.canConvert(argument.metaType())) {
        value.convert(argument.metaType());
    }
    argument = value;
}

QVariant argument(const QVariantList& args, const AlertInterface::Member& member, qsizetype index)
{
    const AlertInterface::Argument& declared = member.arguments.at(index);
    // An empty value passed for an optional argument counts as left off. For a required one it is
    // handed on, so that the member's own conversion judges it.
    if (index < args.size() && (args.at(index).isValid() || !declared.optional)) {
        return args.at(index);
    }
    return declared.defaultValue;
}

void checkCount(qsizetype given, qsizetype required, qsizetype most)
{
    if (given < required) {
        throw CallFailed{ControlResult::DISP_E_PARAMNOTOPTIONAL, QStringLiteral("Argument not optional.")};
    }
    if (given > most) {
        throw CallFailed{ControlResult::DISP_E_BADPARAMCOUNT, QStringLiteral("Invalid number of parameters.")};
    }
}

CallFailed memberNotFound(qint32 dispId)
{
    // The unsigned cast shows negative identifiers as their 32 bits: -512 reads 0xfffffe00.
    return CallFailed{
        ControlResult::DISP_E_MEMBERNOTFOUND,
        QStringLiteral("Member not found: dispatch identifier 0x%1.").arg(quint32(dispId), 8, 16, QLatin1Char('0'))};
}

qint32 invoke(const AlertInterface::Member* member, qint32 dispId, ControlObject::Call call, const QVariantList& args,
              QString& error, const std::function<void(const AlertInterface::Member&)>& run)
{
    error.clear();
    try {
        // The null test must come first, as the rest reads through member. Properties pass with
        // whichever call kind was given, and run has to sort those out and check their argument
        // count.
        if (!member || (member->kind == AlertInterface::Kind::Method && call != ControlObject::Call::Method)) {
            throw memberNotFound(dispId);
        }
        if (member->kind == AlertInterface::Kind::Method) {
            checkCount(args.size(), AlertInterface::requiredArguments(*member), member->arguments.size());
        }
        run(*member);
        return ControlResult::S_OK;
    } catch (const CallFailed& failed) {
        error = failed.description;
        // ControlError derives from std::exception, so its handler must stand before the general
        // one or its number would be lost to E_FAIL.
        return failed.code;
    } catch (const ControlError& failed) {
        error = failed.description();
        return failed.number();
    } catch (const std::exception& failed) {
        error = QString::fromLocal8Bit(failed.what());
        return ControlResult::E_FAIL;
    }
}

} // namespace DispatchArguments
