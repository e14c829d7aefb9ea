/*
 * Reads a date pattern and a date text with two small state machines, and moves zoned times to
 * local time. setDateFormat records which part, counted from 0, holds the day, the month and the
 * year; ParseDate hands its parts in turn to storePart, which uses those positions to fill the
 * matching field. Both stop at a bad character by throwing, and their catch blocks add the place.
 * ConvertDate ties them together: it resets the part counter, reads the pattern if there is one,
 * then the text. ToLocalTime uses none of this state, just the zone table and the computer's clock
 * and time zone.
 */
#include "clsDateFormat.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/DateSerial.h"
#include "core/NumberText.h"
#include "timezone/LocalTimeZone.h"

#include <QList>

namespace
{
// Appended to a pattern and a date text so that the state machines see where
// they end; a character with code 0 inside a text reads the same way.
constexpr QChar kEndMarker = QChar(0);

bool isSeparator(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.');
}

// ASCII letters and digits alone: a month written "Fév" stops ParseDate at its second character.
bool isPartCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The 16-bit counters go up by one; past 32767 that is an overflow.
qint16 nextCount(qint16 count)
{
    if (count == 32767) {
        throw AppError(6, QStringLiteral("Overflow"));
    }
    return qint16(count + 1);
}

[[noreturn]] void unexpectedCharacter()
{
    throw AppError(clsDateFormat::UnexpectedCharacter, QStringLiteral("Unexpected character"));
}

// The error raised from reading text: the same number, described by where
// reading stopped (index into text, which ends with the end marker).
AppError describedAt(const AppError& error, const QString& text, qsizetype index)
{
    // The end marker was added by the caller and is no character of the user's, so stopping on it
    // is described as the end of the text.
    if (error.number() == clsDateFormat::UnexpectedEnd || index >= text.size() || text.at(index) == kEndMarker) {
        return AppError(error.number(), QStringLiteral("Unexpected end of string"));
    }
    return AppError(error.number(),
                    QStringLiteral("Unexpected character %1 at position %2")
                        .arg(QString(text.at(index)), QString::number(index + 1)));
}

// Offsets in hours, east positive, in lookup order; each abbreviation occurs
// once. A slash is part of an abbreviation.
struct ZoneRow {
    double hours;
    const char* abbreviations; // separated by blanks
};

constexpr ZoneRow kZoneRows[] = {
    {13.0, "NZDT NZT/S NZWT"},
    {12.5, "OZDT OZT/S OZWT"},
    {12.0, "IDLE NZT R11D R11W Z11/S"},
    {11.5, "OZT"},
    {11.0, "AEDT AEST/S AEWT GDT GST/S GWT R11T Z11"},
    {10.5, "ACDT ACST/S SADT SAT/S SAWT"},
    {10.0, "AEST GST JDT JST/S JWT"},
    {9.5, "ACST SAT"},
    {9.0, "AWDT AWST/S CCDT CCT/S CCWT JST"},
    {8.5, "JVDT JVT/S JVWT"},
    {8.0, "AWST CCT SSDT SST/S SSWT"},
    {7.5, "JVT NSDT NST/S NSWT"},
    {7.0, "R5DT R5T/S R5WT SST"},
    {6.5, "IDT IST/S IWT NST"},
    {6.0, "R4DT R4T/S R4WT R5T"},
    {5.5, "AGDT AGT/S IST"},
    {5.0, "R3DT R3T/S R3WT R4T"},
    {4.5, "AGT IRDT IRT/S IRWT"},
    {4.0, "BGDT BGT/S BGWT R3T"},
    {3.5, "KEDT KET/S KEWT"},
    {3.0, "BGT EEDT EET/S EEWT MEDST MET/DS OESZ R2T"},
    {2.5, "KET"},
    {2.0, "EET MEDT MESZ MET/S MEWT OEZ R1T WDST WEDSZ WET/DS"},
    {1.0, "CET MET MEZ WEDT WESZ WET/S WEWT"},
    {-1.0, "AZDT AZT/S AZWT WAT"},
    {-1.5, "NFDD NFT/DS"},
    {-2.0, "AZT BZDT BZT/S BZWT"},
    {-2.5, "NFDT NFT/S NFWT"},
    {-3.0, "ADT AST/S AWT BZT"},
    {-3.5, "NFT"},
    {-4.0, "AST EDT EST/S EWT"},
    {-5.0, "CDT CST/S CWT EST"},
    {-6.0, "CST MDT MST/S MWT"},
    {-7.0, "MST PDT PST/S PWT"},
    {-8.0, "PST YDT YST/S YWT"},
    {-9.0, "YST"},
    {-9.5, "HDT HST/S HWT"},
    {-10.0, "AHST AHT NADT NAT/S NAWT"},
    {-10.5, "HST"},
    {-11.0, "NAT"},
    {-12.0, "IDLW"},
    {0.0, "WET WEZ WADT WAT/S WAWT"},
};

struct Zone {
    QString abbreviation;
    double hours;
};

// Flattens kZoneRows into one entry per abbreviation, in row order. The list is built on the first
// call and shared by later ones.
const QList<Zone>& zoneTable()
{
    static const QList<Zone> table = [] {
        QList<Zone> zones;
        for (const ZoneRow& row : kZoneRows) {
            const QStringList names = QString::fromLatin1(row.abbreviations).split(QLatin1Char(' '));
            for (const QString& name : names) {
                zones.append({name, row.hours});
            }
        }
        return zones;
    }();
    return table;
}
} // namespace

// States 0, 2 and 4 expect a letter, 1 and 3 a separator, and 5 the end. "m-d-y" puts the month at
// 0, the day at 1 and the year at 2, with "-" as the separator.
void clsDateFormat::setDateFormat(const QString& s)
{
    m_formatPartCount = 0;
    const QString text = s + kEndMarker;
    int state = 0;
    // Declared outside the try block so that the handler still knows which character stopped the
    // loop.
    qsizetype i = 0;
    try {
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            switch (state) {
            case 0:
            case 2:
            case 4:
                if (c == QLatin1Char('d')) {
                    m_dayPosition = m_formatPartCount;
                } else if (c == QLatin1Char('m')) {
                    m_monthPosition = m_formatPartCount;
                } else if (c == QLatin1Char('y')) {
                    m_yearPosition = m_formatPartCount;
                } else {
                    unexpectedCharacter();
                }
                m_formatPartCount = nextCount(m_formatPartCount);
                ++state;
                break;
            case 1:
            case 3:
                if (!isSeparator(c)) {
                    unexpectedCharacter();
                }
                if (m_separator.isEmpty()) {
                    m_separator = c;
                } else if (m_separator != c) {
                    unexpectedCharacter();
                }
                ++state;
                break;
            default: // 5: only the end may follow the last letter
                if (c != kEndMarker) {
                    unexpectedCharacter();
                }
                break;
            }
        }
        if (state != 5) {
            throw AppError(UnexpectedEnd, QStringLiteral("Unexpected end of string"));
        }
    } catch (const AppError& error) {
        throw describedAt(error, text, i);
    }
}

void clsDateFormat::setMonthNames(const QStringList& a)
{
    if (a.size() != 12) {
        throw AppError(9, QStringLiteral("Subscript out of range"));
    }
    m_monthNames = a;
}

double clsDateFormat::ConvertDate(const QString& dateString, const QString& dateFormat)
{
    // ParseDate counts on from this value and does not reset it. Left at 3 by an earlier text, it
    // would match none of the positions 0 to 2, and no part would be stored.
    m_parsePartCount = 0;
    if (!dateFormat.isEmpty()) {
        setDateFormat(dateFormat);
    }
    // "Jul-17-04" under "m-d-y", with "Jul" as the seventh month name, leaves month 7, day 17 and
    // year 4.
    ParseDate(dateString);
    return dateSerial(m_year, m_month, m_day);
}

// In states 0 and 1 a part ends at a separator, in state 2 at the end marker. A pattern has to be
// read first: until then m_separator is empty and equals no separator in the text.
void clsDateFormat::ParseDate(const QString& s)
{
    const QString text = s + kEndMarker;
    QString part;
    int state = 0;
    int previousState = -1;
    qsizetype run = 0;
    qsizetype i = 0;
    try {
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // How many characters in a row this state has read before this one.
            run = state == previousState ? run + 1 : 0;
            previousState = state;
            if (isPartCharacter(c)) {
                // run is 0 on a part's first character, so "2004" ends with run at 3, while a
                // fifth character would have 4 and fails.
                if (run > 3) {
                    unexpectedCharacter(); // a part has at most four characters
                }
                part.append(c);
            } else if (state < 2 && isSeparator(c)) {
                // The part is stored before the separator is compared, so a part that cannot be
                // read is reported first, at the position of the character after it.
                storePart(part);
                if (m_separator != c) {
                    unexpectedCharacter();
                }
                part.clear();
                ++state;
            } else if (state == 2 && c == kEndMarker) {
                storePart(part);
            } else {
                unexpectedCharacter();
            }
        }
        if (state != 2) {
            throw AppError(UnexpectedEnd, QStringLiteral("Unexpected end of string"));
        }
    } catch (const AppError& error) {
        throw describedAt(error, text, i);
    }
}

void clsDateFormat::storePart(const QString& part)
{
    // The tests go year, day, month: if two letters share a position, the first test that matches
    // takes the part.
    if (m_parsePartCount == m_yearPosition) {
        m_year = NumberText::toInt16(part);
    } else if (m_parsePartCount == m_dayPosition) {
        m_day = NumberText::toInt16(part);
    } else if (m_parsePartCount == m_monthPosition) {
        // A month is tried as a number first: "07" gives 7. A part whose value is 0, such as
        // "Jul", is looked up among the names.
        const double value = NumberText::leadingValue(part);
        if (value != 0.0) {
            m_month = NumberText::toInt16(value);
        } else {
            if (!m_monthNames) {
                throw AppError(13, QStringLiteral("Type mismatch"));
            }
            for (qsizetype index = 0; index < m_monthNames->size(); ++index) {
                if (part.compare(m_monthNames->at(index), Qt::CaseInsensitive) == 0) {
                    // The list counts from 0 and months from 1, so the name at index 6 gives month
                    // 7.
                    m_month = qint16(index + 1);
                    break;
                }
            }
        }
    }
    // Counted even if no letter claimed this position, so that the parts after it keep their
    // places.
    m_parsePartCount = nextCount(m_parsePartCount);
}

double clsDateFormat::ToLocalTime(double d, const QString& timeZone) const
{
    const LocalTimeZone::Biases biases
        = LocalTimeZone::current().biasesAt(Clock::now()).value_or(LocalTimeZone::Biases{});
    // The bias comes in minutes: 210 are 3.5 hours and round to 4, while 150 are 2.5 and round to
    // 2.
    const double localBias = NumberText::roundHalfEven(biases.biasInForce() / 60.0);
    // A day is 1.0, so hours are divided by 24. Taking off the zone's offset gives UTC, and taking
    // off the local bias, positive west of UTC, gives local time. From "PST" (-8) with a local
    // bias of 5, the value changes by -5/24 + 8/24, three hours later.
    return d - localBias / 24.0 - TimeZoneOffset(timeZone) / 24.0;
}

// The result 0 is also the real offset of zones such as "WET", so a caller cannot tell an unknown
// abbreviation from those.
double clsDateFormat::TimeZoneOffset(const QString& timeZone)
{
    for (const Zone& zone : zoneTable()) {
        if (zone.abbreviation == timeZone) {
            return zone.hours;
        }
    }
    return 0.0;
}
