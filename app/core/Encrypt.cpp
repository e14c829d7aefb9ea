/*
 * Swaps characters for three-character codes and back through two hash tables built from one list.
 * Encoding tests the whole text first and throws before producing anything, while decoding refuses
 * nothing: what it cannot match passes through unchanged. Both directions share the tables, so
 * they stay each other's inverse as long as the codes are unique.
 */
#include "Encrypt.h"

#include "AppError.h"

#include <QHash>

namespace {
struct Entry {
    char16_t plain;
    const char* code;
};

// Printable ASCII from the space to "}", without the backquote; never change
// it: stored accounts were written with it.
constexpr Entry kTable[] = {
    {u' ', "Kxt"}, {u'!', "S76"}, {u'"', "Uhb"}, {u'#', "Mov"}, {u'$', "Uhd"}, {u'%', "Adg"},
    {u'&', "Zox"}, {u'\'', "Scs"}, {u'(', "Vei"}, {u')', "A3e"}, {u'*', "Lhp"}, {u'+', "Dan"},
    {u',', "Poh"}, {u'-', "X9b"}, {u'.', "B2t"}, {u'/', "Lrk"}, {u'0', "Aga"}, {u'1', "Rev"},
    {u'2', "C2f"}, {u'3', "Pni"}, {u'4', "T4c"}, {u'5', "J63"}, {u'6', "Xq3"}, {u'7', "Yzy"},
    {u'8', "Vr7"}, {u'9', "Zy8"}, {u':', "Mef"}, {u';', "D6m"}, {u'<', "Z6p"}, {u'=', "Xff"},
    {u'>', "Kfj"}, {u'?', "Fnw"}, {u'@', "Deg"}, {u'A', "Y54"}, {u'B', "Uf9"}, {u'C', "Azh"},
    {u'D', "T3q"}, {u'E', "Sfm"}, {u'F', "Zip"}, {u'G', "Wg4"}, {u'H', "Z5a"}, {u'I', "Zu4"},
    {u'J', "Zh3"}, {u'K', "Dy4"}, {u'L', "Hhw"}, {u'M', "Zbd"}, {u'N', "Ljo"}, {u'O', "K8y"},
    {u'P', "Gbc"}, {u'Q', "L99"}, {u'R', "Phy"}, {u'S', "Zns"}, {u'T', "Yyr"}, {u'U', "Unf"},
    {u'V', "C8z"}, {u'W', "Dhk"}, {u'X', "Mrw"}, {u'Y', "Epf"}, {u'Z', "L4g"}, {u'[', "F9a"},
    {u'\\', "Rng"}, {u']', "Qfs"}, {u'^', "Pxo"}, {u'_', "R9c"}, {u'a', "Aj8"}, {u'b', "H2a"},
    {u'c', "Qfx"}, {u'd', "Wtm"}, {u'e', "Cqi"}, {u'f', "K9e"}, {u'g', "Cei"}, {u'h', "Drn"},
    {u'i', "Qcy"}, {u'j', "Y9a"}, {u'k', "Uhg"}, {u'l', "Huj"}, {u'm', "F8e"}, {u'n', "Pnr"},
    {u'o', "Efj"}, {u'p', "B97"}, {u'q', "C4p"}, {u'r', "Dqf"}, {u's', "Yzj"}, {u't', "Niv"},
    {u'u', "Bka"}, {u'v', "Fuw"}, {u'w', "Pdt"}, {u'x', "Djk"}, {u'y', "Ttk"}, {u'z', "Yzw"},
    {u'{', "S48"}, {u'|', "Scm"}, {u'}', "Jgg"},
};
// Space (32) to "}" (125) is 94 characters; less the backquote, 93. The check catches a dropped or
// added row, not a duplicated code.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 93);

struct Maps {
    QHash<QChar, QString> encode;
    QHash<QString, QChar> decode;
    Maps()
    {
        // A code listed twice would overwrite the earlier entry in decode, and the first character
        // could no longer be read back.
        for (const Entry& e : kTable) {
            encode.insert(QChar(e.plain), QString::fromLatin1(e.code));
            decode.insert(QString::fromLatin1(e.code), QChar(e.plain));
        }
    }
};

const Maps& maps()
{
    static const Maps m;
    return m;
}
} // namespace

std::optional<QChar> firstUnencodableChar(const QString& text)
{
    for (const QChar c : text) {
        if (!maps().encode.contains(c)) {
            return c;
        }
    }
    return std::nullopt;
}

QString EncryptText(const QString& text)
{
    // Must run before the loop: value() gives an empty string for a missing key, so the character
    // would silently vanish.
    if (const auto bad = firstUnencodableChar(text)) {
        // Control characters are shown by number: a tab reads U+0009.
        const QString shown = bad->isPrint() ? QString(*bad)
                                             : QStringLiteral("U+%1").arg(bad->unicode(), 4, 16, QLatin1Char('0'));
        throw AppError(5, QStringLiteral("The character %1 cannot be used here").arg(shown));
    }
    QString result;
    result.reserve(text.size() * 3);
    for (const QChar c : text) {
        result += maps().encode.value(c);
    }
    return result;
}

QString DecryptText(const QString& text)
{
    QString result;
    result.reserve(text.size() / 3 + 3);
    // Steps by three whether or not the group matched: "Rev12" gives "1" for "Rev", then keeps the
    // short rest, so the result is "112".
    for (qsizetype p = 0; p < text.size(); p += 3) {
        const QString group = text.mid(p, 3);
        const auto it = maps().decode.constFind(group);
        if (it != maps().decode.constEnd()) {
            result += *it;
        } else {
            result += group;
        }
    }
    return result;
}
