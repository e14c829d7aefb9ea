#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A numbered error raised by the tray alert control and passed to its host
// with the same number. Numbers are the classic run-time error numbers
// (5 invalid call, 9 subscript out of range, 340 control array element
// missing, 380 invalid property value, 438 member not supported) and the
// Windows codes of the platform calls (1814 resource name not found).
class ControlError : public std::exception
{
public:
    enum : qint32 {
        InvalidCall = 5,
        Overflow = 6,
        SubscriptOutOfRange = 9,
        TypeMismatch = 13,
        ElementMissing = 340,
        InvalidPropertyValue = 380,
        NotSupported = 438,
        ResourceNameNotFound = 1814,
    };

    ControlError(qint32 number, QString description);

    qint32 number() const { return m_number; }
    const QString& description() const { return m_description; }

    const char* what() const noexcept override { return m_what.constData(); }

    // The standard description of one of the numbers above.
    static QString standardDescription(qint32 number);
    static ControlError standard(qint32 number) { return ControlError(number, standardDescription(number)); }

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};
