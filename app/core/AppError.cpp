/*
 * Builds the full text once in the constructor, so what() returns a stored pointer without
 * allocating.
 */
#include "AppError.h"

// m_what must stay declared last: its initialiser calls toString(), which reads the number and
// description.
AppError::AppError(qint32 number, QString description, QString source)
    : m_number(number)
    , m_description(std::move(description))
    , m_source(std::move(source))
    , m_what(toString().toUtf8())
{
}

QString AppError::formatNumber(qint32 number)
{
    if (number < 0) {
        return QStringLiteral("0x") + QString::number(quint32(number), 16).toUpper().rightJustified(8, QLatin1Char('0'));
    }
    return QString::number(number);
}

QString AppError::toString() const
{
    return QStringLiteral("error %1: %2").arg(formatNumber(m_number), m_description);
}

const char* AppError::what() const noexcept
{
    return m_what.constData();
}
