/*
 * Finds a method on an object by name and argument count through Qt's meta-object system, converts
 * the arguments to its parameter types and calls it directly, handing back its return value.
 */
#include "EventSinkCall.h"

#include <QMetaMethod>
#include <QObject>

#include <array>

bool callEventSink(QObject* sink, const char* name, const QVariantList& args, QVariant* result)
{
    if (result) {
        *result = QVariant();
    }
    // QMetaMethod::invoke takes at most ten arguments.
    if (!sink || args.size() > 10) {
        return false;
    }
    const QMetaObject* meta = sink->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal || method.name() != name
            || method.parameterCount() != args.size()) {
            continue;
        }
        // The conversions work on a copy, which must stay alive until invoke returns because the
        // generic arguments only point into it.
        QVariantList converted = args;
        std::array<QGenericArgument, 10> arguments{};
        for (int p = 0; p < method.parameterCount(); ++p) {
            const QMetaType type = method.parameterMetaType(p);
            // The first method that matches by name and count decides; a failed conversion ends
            // the search without trying another overload.
            if (type != QMetaType::fromType<QVariant>() && !converted[p].convert(type)) {
                return false;
            }
            arguments[size_t(p)] = type == QMetaType::fromType<QVariant>()
                ? QGenericArgument("QVariant", &converted[p])
                : QGenericArgument(type.name(), converted[p].constData());
        }
        QVariant returned;
        QGenericReturnArgument returnArgument;
        const QMetaType returnType = method.returnMetaType();
        if (returnType.isValid() && returnType.id() != QMetaType::Void) {
            if (returnType != QMetaType::fromType<QVariant>()) {
                // Gives the variant storage of the return type, so that the call can write its
                // value in place.
                returned = QVariant(returnType);
                returnArgument = QGenericReturnArgument(returnType.name(), returned.data());
            } else {
                returnArgument = QGenericReturnArgument("QVariant", &returned);
            }
        }
        const bool called = method.invoke(sink, Qt::DirectConnection, returnArgument, arguments[0], arguments[1],
                                          arguments[2], arguments[3], arguments[4], arguments[5], arguments[6],
                                          arguments[7], arguments[8], arguments[9]);
        if (called && result) {
            *result = returned;
        }
        return called;
    }
    return false;
}
