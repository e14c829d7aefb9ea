/*
 * Builds the numbered errors and supplies the fixed descriptions that go with the known numbers,
 * with one general text for the rest.
 */
#include "ControlError.h"

// The what() text is built from m_description because the parameter has been moved from by then,
// so m_description must stay declared before m_what. Keeping the bytes in a member keeps the
// pointer from what() valid while the object lives.
ControlError::ControlError(qint32 number, QString description)
    : m_number(number)
    , m_description(std::move(description))
    , m_what(QStringLiteral("error %1: %2").arg(number).arg(m_description).toUtf8())
{
}

QString ControlError::standardDescription(qint32 number)
{
    switch (number) {
    case InvalidCall:
        return QStringLiteral("Invalid procedure call or argument");
    case Overflow:
        return QStringLiteral("Overflow");
    case SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case TypeMismatch:
        return QStringLiteral("Type mismatch");
    case ElementMissing:
        return QStringLiteral("Control array element doesn't exist");
    case InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case NotSupported:
        return QStringLiteral("Object doesn't support this property or method");
    case ResourceNameNotFound:
        return QStringLiteral("The specified resource name cannot be found in the image file.");
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}
