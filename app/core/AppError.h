#pragma once

#include <QString>

#include <exception>

// A numbered error with a description, raised by routines whose callers decide
// how to report it. Numbers follow the classic COM convention: the object-error
// base 0x80040000 plus an offset for our own errors, small numbers for
// run-time errors (5 invalid call, 9 subscript out of range, 13 type mismatch).
class AppError : public std::exception
{
public:
    static constexpr qint32 ObjectErrorBase = qint32(0x80040000u);

    AppError(qint32 number, QString description, QString source = {});

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }

    // "error 0x800403EA: Key may not be empty" or "error 5: Invalid procedure call or argument".
    QString toString() const;
    // The number alone as shown to users: hexadecimal for object errors, decimal otherwise.
    static QString formatNumber(qint32 number);

    const char* what() const noexcept override;

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};
