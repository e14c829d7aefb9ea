#include "SoftwareVersion.h"

#include "core/Version.h"

#include <QStringList>

namespace
{
std::optional<int> number(QStringView digits)
{
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
} // namespace

std::optional<SoftwareVersion> SoftwareVersion::parse(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 3) {
        return std::nullopt;
    }
    int numbers[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const std::optional<int> value = number(parts[i]);
        if (!value) {
            return std::nullopt;
        }
        numbers[i] = *value;
    }
    return SoftwareVersion{numbers[0], numbers[1], numbers[2]};
}

SoftwareVersion SoftwareVersion::own()
{
    return {Version::major(), Version::minor(), Version::revision()};
}

QString SoftwareVersion::text() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision);
}
