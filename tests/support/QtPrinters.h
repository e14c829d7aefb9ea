/*
 * Gives gtest PrintTo overloads, so failed comparisons show Qt values as text.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <ostream>

// Readable gtest messages for Qt strings.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

// Names the type as well: QVariant(5) prints as int(5), unlike QString(5).
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.metaType().name() << '(' << value.toString().toStdString() << ')';
}
