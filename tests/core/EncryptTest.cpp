/*
 * Checks the cipher that turns each character of a fixed table into a code of three characters.
 * Texts go through EncryptText and back through DecryptText, which leaves unchanged any group it
 * does not know. Characters without a code are refused with an error, and firstUnencodableChar
 * finds them beforehand.
 */
#include "core/AppError.h"
#include "core/Encrypt.h"
#include "support/QtPrinters.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {
// Printable ASCII from 32 to 126 without the two characters that have no code: 95 less 2 gives 93.
QString everyTableCharacter()
{
    QString all;
    for (char16_t c = 32; c < 127; ++c) {
        if (c != u'`' && c != u'~') {
            all += QChar(c);
        }
    }
    return all;
}
} // namespace

TEST(Encrypt, EveryTableCharacterRoundTripsThroughDistinctCodes)
{
    const QString all = everyTableCharacter();
    ASSERT_EQ(all.size(), 93);
    const QString cipher = EncryptText(all);
    ASSERT_EQ(cipher.size(), 3 * 93);
    QSet<QString> codes;
    for (qsizetype i = 0; i < cipher.size(); i += 3) {
        const QString code = cipher.mid(i, 3);
        for (const QChar c : code) {
            EXPECT_TRUE(c.unicode() > 32 && c.unicode() < 127) << "code " << code.toStdString();
        }
        codes.insert(code);
    }
    // Two characters sharing a code would make the set smaller, and deciphering could not tell
    // them apart.
    EXPECT_EQ(codes.size(), 93);
    EXPECT_EQ(DecryptText(cipher), all);
    EXPECT_EQ(DecryptText(EncryptText(QStringLiteral("Abc"))).size(), 3);
    EXPECT_EQ(EncryptText(QStringLiteral("abc")).size(), 9);
    EXPECT_EQ(EncryptText(QStringLiteral("pw")).size(), 6);
    EXPECT_NE(EncryptText(QStringLiteral("a")), EncryptText(QStringLiteral("A")));
}

TEST(Encrypt, NoMisalignedGroupOfACipherTextIsACode)
{
    // Two codes side by side, read one or two characters late, must not decode.
    const QString all = everyTableCharacter();
    for (const QChar a : all) {
        // The pair is six characters long. Shift 1 takes two characters of the first code and one
        // of the second, shift 2 takes one and two. As unknown groups come back unchanged,
        // equality shows that the window is no code.
        const QString pair = EncryptText(QString(a) + QStringLiteral("Z"));
        for (int shift = 1; shift <= 2; ++shift) {
            const QString window = pair.mid(shift, 3);
            EXPECT_EQ(DecryptText(window), window) << "window " << window.toStdString();
        }
    }
}

TEST(Encrypt, DecryptKeepsWhatIsNoCode)
{
    const QString code = EncryptText(QStringLiteral("x"));
    // Groups are counted in threes from the start, so an unknown group is passed through whole and
    // the code after it is still found.
    const struct {
        QString cipher;
        QString plain;
    } cases[] = {
        {QString(), QString()},
        {code + QStringLiteral("ab"), QStringLiteral("xab")},      // short last group
        {QStringLiteral("abc") + code, QStringLiteral("abcx")},    // group that is no code
        {code.left(2), code.left(2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecryptText(c.cipher), c.plain) << c.cipher.toStdString();
    }
}

TEST(Encrypt, CharactersOutsideTheTableAreRefusedByName)
{
    for (const QString& text : {QStringLiteral("pass`word"), QStringLiteral("a~"), QStringLiteral("caf\u00e9")}) {
        EXPECT_THROW(EncryptText(text), AppError) << text.toStdString();
    }
    // Both characters lack a code; the one that comes first in the text is reported.
    EXPECT_EQ(firstUnencodableChar(QStringLiteral("ok~`")), QChar(u'~'));
    EXPECT_FALSE(firstUnencodableChar(QStringLiteral("plain text 123!")).has_value());
    try {
        EncryptText(QStringLiteral("ab`"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 5);
        // The message has to contain the character itself, so that the user knows what to change.
        EXPECT_TRUE(e.description().contains(QLatin1Char('`')));
    }
}
