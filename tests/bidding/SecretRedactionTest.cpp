/*
 * Checks that a password is blanked out of page text in the spellings HTML, URLs, JSON and scripts
 * give it, and that the text around it survives. The first three tests call redact directly: many
 * spellings of one password, then near misses and neighbouring text, then blanks and characters
 * beyond ASCII. The last one goes through savePage and reads the file back from disk, so it covers
 * what is really stored and who may read it.
 */
#include "bidding/SecretRedaction.h"
#include "bidding/PlacementRecord.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace
{
// The &, / and < are escaped differently by HTML, URLs, JSON and scripts, so this one value
// exercises all those spellings. The plain letters between them are what the tests look for as
// leftovers.
const QString kPassword = QStringLiteral("Tom&Jerry/<3");
} // namespace

TEST(SecretRedaction, EveryFormOfThePasswordIsBlanked)
{
    const struct {
        const char* form;
        const char* page; // "[]" marks where the password sits
    } cases[] = {
        {"plain", "<p>[]</p>"},
        {"named HTML entities", "<input value=\"Tom&amp;Jerry/&lt;3\">"},
        {"HTML5 names", "Tom&AMP;Jerry&sol;&LT;3"},
        {"decimal entities", "Tom&#38;Jerry&#47;&#60;3"},
        {"decimal entities with leading zeros", "Tom&#038;Jerry/&#0060;3"},
        {"hexadecimal entities", "Tom&#x26;Jerry&#x2f;&#X3C;3"},
        {"an entity without its ;", "Tom&#38Jerry/<3"},
        {"percent-encoded, upper case", "pass=Tom%26Jerry%2F%3C3&x=1"},
        {"percent-encoded, lower case", "pass=Tom%26Jerry%2f%3c3"},
        {"percent-encoded letters", "pass=%54om%26%4aerry%2f%3c%33"},
        {"percent-encoded twice", "ru=x%3Fpass%3DTom%2526Jerry%252F%253C3"},
        {"JSON", "{\"pass\":\"Tom\\u0026Jerry\\/\\u003c3\"}"},
        {"JSON, upper-case hexadecimal", "\"Tom\\u0026Jerry\\/\\u003C3\""},
        {"script \\x escapes", "'Tom\\x26Jerry\\/\\x3c3'"},
        {"script escapes of punctuation", "'Tom\\&Jerry\\/\\<3'"},
        {"JSON inside a script string", "'Tom\\\\u0026Jerry\\\\/\\\\u003c3'"},
        {"HTML-escaped twice", "Tom&amp;amp;Jerry/&amp;lt;3"},
        {"percent-encoded, then HTML-escaped", "<a href=\"?pass=Tom%26Jerry%2F%3C3&amp;x=1\">"},
        {"mixed", "Tom&amp;Jerry%2F\\u003c3"},
        {"entity of the escape's marker", "Tom&#37;26Jerry/&#x26;lt;3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        QString page = QString::fromUtf8(c.page);
        // Only the plain row holds the marker. The other rows spell the password out already
        // escaped, so this changes nothing in them.
        page.replace(QStringLiteral("[]"), kPassword);
        const QString kept = SecretRedaction::redact(page, kPassword);
        // The mask is eight stars whatever it replaces: this password has twelve characters, and
        // the four of "Tom&" in the next test give eight as well, so the length does not show.
        EXPECT_TRUE(kept.contains(QStringLiteral("********"))) << kept.toStdString();
        // In the row with percent-encoded letters neither word is there to begin with (%54om,
        // %4aerry), so for that row the stars above are the real check.
        EXPECT_FALSE(kept.contains(QStringLiteral("Tom"))) << kept.toStdString();
        EXPECT_FALSE(kept.contains(QStringLiteral("Jerry"))) << kept.toStdString();
    }
}

TEST(SecretRedaction, OnlyThePasswordGoesAndTheRestStaysAsItWas)
{
    const QString page
        = QStringLiteral("<a href=\"/x?a=1&amp;pass=Tom%26Jerry%2F%3C3&amp;b=2\">Tom &amp; Jerry</a> Tom&Jerry/<3.");
    // The &amp; right after the password separates two parameters and must stay. "Tom &amp; Jerry"
    // has blanks the password lacks, so it stays too, as does the closing full stop.
    EXPECT_EQ(SecretRedaction::redact(page, kPassword),
              "<a href=\"/x?a=1&amp;pass=********&amp;b=2\">Tom &amp; Jerry</a> ********.");
    // The last ; follows the 3 and ends no entity, so it is page text and is kept.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("x Tom&amp;Jerry/&lt;3; y"), kPassword), "x ********; y");
    // Where forms of different length start at one place the longest goes: no
    // part of an entity is left behind.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("Tom&amp; x"), QStringLiteral("Tom&")), "******** x");
    // Three forms start here: "Tom&", "Tom&#38" and "Tom&#38;". Taking a shorter one would leave
    // "#38;" or ";" behind.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("Tom&#38; x"), QStringLiteral("Tom&")), "******** x");
    // Letters are not escapes: another letter case is another password.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("tom&jerry/<3"), kPassword), "tom&jerry/<3");
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("Tom&Jerry/<4"), kPassword), "Tom&Jerry/<4");
    // The text ends one character before the password does: a beginning alone is no match.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("Tom&Jerry/<"), kPassword), "Tom&Jerry/<");
    // An empty password blanks nothing. Searched for as text, it would match at each position of
    // the page.
    EXPECT_EQ(SecretRedaction::redact(QStringLiteral("a page"), QString()), "a page");
}

TEST(SecretRedaction, BlanksFormEncodingAndCharactersBeyondAscii)
{
    // A blank may arrive as +, %20 or &#32;. The smile is one character but two UTF-16 units
    // (d83d, de00), four UTF-8 bytes and the single entity number 128512, so a match cannot go
    // unit by unit.
    const struct {
        const char* secret;
        const char* page;
        const char* kept;
    } cases[] = {
        {"pa&ss word", "userid=bob&pass=pa%26ss+word&BIN_button=Submit", "userid=bob&pass=********&BIN_button=Submit"},
        {"pa&ss word", "[pa&amp;ss&#32;word]", "[********]"},
        {"pa&ss word", "[pa\\u0026ss%20word]", "[********]"},
        {"caf\u00e9 \u20ac5", "[caf%C3%A9+%E2%82%AC5]", "[********]"},
        {"caf\u00e9 \u20ac5", "[caf%e9 &euro;5]", "[********]"}, // a Latin-1 byte
        {"caf\u00e9 \u20ac5", "[caf&eacute;&#32;&#x20AC;5]", "[********]"},
        {"caf\u00e9 \u20ac5", "[caf\\u00e9 \\u20ac5]", "[********]"},
        {"smile\U0001F600", "[smile%F0%9F%98%80]", "[********]"},
        {"smile\U0001F600", "[smile&#128512;]", "[********]"},
        {"smile\U0001F600", "[smile\\ud83d\\ude00]", "[********]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(SecretRedaction::redact(QString::fromUtf8(c.page), QString::fromUtf8(c.secret)),
                  QString::fromUtf8(c.kept));
    }
}

TEST(SecretRedaction, SavedPagesHoldNoFormOfThePassword)
{
    TestFolder folder;
    const QString page = QStringLiteral("<form><input name=\"pass\" value=\"Tom&amp;Jerry/&lt;3\"></form>"
                                        "<script>var p = \"Tom\\u0026Jerry\\/\\u003c3\";</script>"
                                        "<a href=\"?pass=Tom%26Jerry%2f%3c3\">again</a>");
    const QString path
        = PlacementRecord::savePage(QStringLiteral("123"), QDateTime(QDate(2030, 6, 1), QTime(12, 0)), page, kPassword);
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_FALSE(saved.contains("Jerry")) << saved.toStdString();
    // One mask for each of the three spellings in the page: the attribute, the script and the
    // link.
    EXPECT_EQ(saved.count("********"), 3);
    // testAnyFlags is true if either bit is set, so neither the group nor others may read the
    // file.
    EXPECT_FALSE(QFileInfo(path).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther));
}
