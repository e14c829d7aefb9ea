// Feeds arbitrary input to the auction date parser: patterns, date texts,
// month names, zones and time texts. Besides crashes, sanitizer reports and
// hangs it stops on an error number or description the parser must not give,
// and on a result that is not a finite date value.
#include "capture/AuctionEnd.h"
#include "capture/clsDateFormat.h"
#include "core/AppError.h"
#include "core/Clock.h"
#include "timezone/LocalTimeZone.h"

#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
FixedTimeZone* g_zone = nullptr;

[[noreturn]] void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "fuzz_date: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

// "Unexpected end of string" or "Unexpected character X at position N", X
// being any one UTF-16 unit (a lone surrogate included).
bool isReadingDescription(const QString& text)
{
    if (text == QLatin1String("Unexpected end of string")) {
        return true;
    }
    const QLatin1String head("Unexpected character ");
    const QLatin1String middle(" at position ");
    if (!text.startsWith(head) || text.mid(head.size() + 1, middle.size()) != middle) {
        return false;
    }
    const QString number = text.mid(head.size() + 1 + middle.size());
    bool ok = false;
    return number.toLongLong(&ok) > 0 && ok && !number.startsWith(QLatin1Char('0'))
        && number == QString::number(number.toLongLong());
}

void checkError(const AppError& error)
{
    switch (error.number()) {
    case clsDateFormat::UnexpectedCharacter:
    case clsDateFormat::UnexpectedEnd:
    case 6:
        if (!isReadingDescription(error.description())) {
            fail("bad description", error.toString());
        }
        return;
    case 13:
        // From a pattern or date text, or a time text that is not a time.
        if (!isReadingDescription(error.description()) && error.description() != QLatin1String("Type mismatch")) {
            fail("bad description", error.toString());
        }
        return;
    case 5:
        if (error.description() != QLatin1String("Invalid procedure call or argument")) {
            fail("bad description", error.toString());
        }
        return;
    case 9:
        if (error.description() != QLatin1String("Subscript out of range")) {
            fail("bad description", error.toString());
        }
        return;
    default:
        fail("unexpected error", error.toString());
    }
}

void checkValue(double value)
{
    // Years 100 to 9999 with a time of day, moved by at most a day or so.
    if (!std::isfinite(value) || value < -657436.0 - 100.0 || value > 2958465.0 + 100.0) {
        fail("bad date value", QString::number(value, 'g', 17));
    }
}

template <typename Fn> void attempt(Fn&& fn)
{
    try {
        fn();
    } catch (const AppError& error) {
        checkError(error);
    }
}

QString textOf(const uint8_t* data, size_t size, int encoding)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    switch (encoding) {
    case 0:
        return QString::fromUtf8(bytes, qsizetype(size));
    case 1:
        return QString::fromLatin1(bytes, qsizetype(size));
    default:
        // Raw UTF-16, lone surrogates included.
        return QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static FixedTimeZone zone;
    g_zone = &zone;
    LocalTimeZone::setCurrent(g_zone);
    Clock::setFixed(QDateTime(QDate(2026, 7, 15), QTime(12, 0), Qt::UTC));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) {
        return 0;
    }
    // Byte 0: what to run; byte 1: the local bias; then the text fields,
    // separated by code 1: pattern, date text, zone, time text, month names.
    const uint8_t mode = data[0];
    const int bias = (int(data[1]) - 128) * 15;
    g_zone->setBiases(LocalTimeZone::Biases{bias, 0, (mode & 0x40) ? -60 : 0, (mode & 0x20) != 0});
    const QStringList fields = textOf(data + 2, size - 2, (mode >> 2) % 3).split(QChar(1));
    const auto field = [&](qsizetype i) {
        return i < fields.size() ? fields[i] : QString();
    };

    clsDateFormat instance;
    if (mode & 0x01) {
        attempt([&] { instance.setMonthNames(field(4).split(QChar(2))); });
    } else {
        attempt([&] {
            instance.setMonthNames({QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                    QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                    QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                    QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")});
        });
    }
    if (mode & 0x02) {
        attempt([&] { instance.setDateFormat(field(0)); });
        attempt([&] { instance.ParseDate(field(1)); });
    }
    attempt([&] {
        const double date = instance.ConvertDate(field(1), field(0));
        checkValue(date);
        checkValue(instance.ToLocalTime(date, field(2)));
    });
    // The same instance again, keeping what the first round left.
    attempt([&] { checkValue(instance.ConvertDate(field(2), field(3))); });
    if (mode & 0x80) {
        attempt([&] { checkValue(auctionEndToLocal(field(1), field(3), field(2))); });
    }
    return 0;
}
