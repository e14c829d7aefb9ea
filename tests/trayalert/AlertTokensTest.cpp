/*
 * Checks how delimited text is counted and used up. CountTokens says how many tokens a text holds,
 * and GetToken takes the first one off a string that it shortens in place. The table runs both
 * together, so they have to agree on empty tokens, outer spaces and empty text. The other tests
 * look at the string between takes and at the upper limit of the count, where a warning goes to
 * the current Prompt.
 */
#include "AlertTokens.h"
#include "prompt/Prompt.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TokenCase {
    const char* text;
    const char* delimiter;
    qint16 count;
    QStringList tokens;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in TokenCase's namespace.
void PrintTo(const TokenCase& c, std::ostream* os)
{
    *os << '"' << c.text << "\" by \"" << c.delimiter << '"';
}

class TokensTable : public ::testing::TestWithParam<TokenCase>
{
};

// CountTokens, then GetToken that many times: the tokens in order, and the text used up.
TEST_P(TokensTable, CountsAndTakesTokensInOrder)
{
    const TokenCase& c = GetParam();
    QString text = QString::fromUtf8(c.text);
    const QString delimiter = QString::fromUtf8(c.delimiter);
    const qint16 count = AlertTokens::CountTokens(text, delimiter);
    EXPECT_EQ(count, c.count);
    QStringList tokens;
    // Runs by count, not until text is empty: "a|" is used up after the first take, yet its
    // second, empty token is still due.
    for (qint16 i = 0; i < count; ++i) {
        tokens.append(AlertTokens::GetToken(text, delimiter));
    }
    EXPECT_EQ(tokens, c.tokens);
    EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Captions, TokensTable,
    ::testing::Values(TokenCase{"a | b", "|", 2, {"a", "b"}}, TokenCase{"a||b", "|", 3, {"a", "", "b"}},
                      TokenCase{"a|", "|", 2, {"a", ""}}, TokenCase{"", "|", 0, {}},
                      TokenCase{"  one line  ", "|", 1, {"one line"}},
                      TokenCase{"This is a preview|so you can review|your color settings.",
                                "|",
                                3,
                                {"This is a preview", "so you can review", "your color settings."}},
                      // Only spaces are trimmed; tabs stay part of the token.
                      TokenCase{"\tx\t | y", "|", 2, {"\tx\t", "y"}},
                      // The delimiter matches exactly: case counts, other characters are text.
                      TokenCase{"xAyaz", "a", 2, {"xAy", "z"}}, TokenCase{"a,b;c", ";", 2, {"a,b", "c"}}));

TEST(AlertTokens, GetTokenRemovesTheTokenAndItsDelimiterOnly)
{
    QString text = QStringLiteral(" a | b |c");
    EXPECT_EQ(AlertTokens::GetToken(text, QStringLiteral("|")), QStringLiteral("a"));
    // The returned token is trimmed, but the rest keeps its leading space until its own turn.
    EXPECT_EQ(text, QStringLiteral(" b |c"));
    EXPECT_EQ(AlertTokens::GetToken(text, QStringLiteral("|")), QStringLiteral("b"));
    EXPECT_EQ(text, QStringLiteral("c"));
    EXPECT_EQ(AlertTokens::GetToken(text, QStringLiteral("|")), QStringLiteral("c"));
    EXPECT_EQ(text, QString());
    EXPECT_EQ(AlertTokens::GetToken(text, QStringLiteral("|")), QString());
}

// The count is 16 bits: one token beyond 32767 warns and the count stops at what it had.
class TokenOverflow : public ::testing::Test
{
protected:
    void SetUp() override { Prompt::setCurrent(&prompt); }
    // The current prompt is a member of this fixture, so it is cleared before the fixture is
    // destroyed.
    void TearDown() override { Prompt::setCurrent(nullptr); }

    ScriptedPrompt prompt;
};

TEST_F(TokenOverflow, CountTokensWarnsBeyond32767AndReturnsWhatItHad)
{
    const QString bar = QStringLiteral("|");
    // 32766 bars separate 32767 tokens, the largest qint16, so no warning is due yet.
    EXPECT_EQ(AlertTokens::CountTokens(bar.repeated(32766), bar), 32767);
    EXPECT_TRUE(prompt.asked().isEmpty());

    EXPECT_EQ(AlertTokens::CountTokens(bar.repeated(32767), bar), 32767);
    ASSERT_EQ(prompt.asked().size(), 1);
    const ScriptedPrompt::Asked& asked = prompt.asked().first();
    EXPECT_EQ(asked.text, QStringLiteral("6:Error in CountTokens() Function.  Error Message:Overflow"));
    EXPECT_EQ(asked.icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(asked.title, QStringLiteral("Warning"));
    EXPECT_EQ(asked.buttons, Prompt::Buttons::Ok);

    // 40001 tokens, far past the limit, still add just one warning.
    EXPECT_EQ(AlertTokens::CountTokens(QStringLiteral("x|").repeated(40000), bar), 32767);
    EXPECT_EQ(prompt.asked().size(), 2);
}

} // namespace
