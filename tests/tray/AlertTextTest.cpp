/*
 * Checks how AlertText::bounded shortens an alert text to its line and character limits. Each row
 * of the table at the end becomes one run of a single parameterised test, which compares the
 * result with a text built by the small helpers. The run then checks what must hold for every row:
 * both limits, and that a shortened text is a start of the input followed by one ellipsis.
 */
#include "tray/AlertText.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace
{
// One UTF-16 unit, so it takes one place of the limit: 499 characters kept plus this make 500.
const QString Dots = QString(QChar(AlertText::Ellipsis));
const QString Smile = QStringLiteral("\U0001F600"); // two UTF-16 units

QString repeated(const QString& part, int times)
{
    return part.repeated(times);
}

// n lines "line1" ... joined by sep.
QString numberedLines(int n, const QString& sep = QStringLiteral("|"))
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(sep);
}

// Lines as the alert control breaks them: at "|" and at CR LF.
int linesOf(QString text)
{
    // CR LF turns into a single bar first, so the pair counts as one break, while a lone CR or LF
    // counts as none: "a\r\nb|c" has two breaks and gives 3.
    return int(text.replace(QStringLiteral("\r\n"), QStringLiteral("|")).count(QLatin1Char('|'))) + 1;
}

struct Case {
    const char* name;
    QString text;
    QString expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case; without
// it a failing row is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class AlertTextBounds : public ::testing::TestWithParam<Case>
{
};

TEST_P(AlertTextBounds, CutsToTenLinesAndFiveHundredCharactersWithAnEllipsis)
{
    const Case& c = GetParam();
    const QString result = AlertText::bounded(c.text);
    EXPECT_EQ(result, c.expected) << "got " << result.size() << " characters: " << result.left(80).toStdString();
    EXPECT_LE(result.size(), AlertText::MaxCharacters);
    EXPECT_LE(linesOf(result), AlertText::MaxLines);
    if (result != c.text) {
        ASSERT_TRUE(result.endsWith(Dots));
        EXPECT_TRUE(c.text.startsWith(result.chopped(1)));
    }
}

const QString Hundred = QString(100, QLatin1Char('x'));

// Sizes count UTF-16 units. 250 emoji are 500 units and stay; one more letter makes 501, and a cut
// at 499 would halve the last emoji, so 498 units (249 emoji) remain before the ellipsis. With a
// letter in front, 1 + 498 = 499 falls between two emoji and nothing more is lost. The accent and
// the CR LF pair follow the same rule: after 498 x the cut would leave a lone CR, so that goes
// too.
INSTANTIATE_TEST_SUITE_P(
    Texts, AlertTextBounds,
    ::testing::Values(
        Case{"empty", QString(), QString()}, Case{"short", QStringLiteral("Item 1 set"), QStringLiteral("Item 1 set")},
        Case{"ten lines stay", numberedLines(10), numberedLines(10)},
        Case{"eleven lines lose the last", numberedLines(11), numberedLines(10) + Dots},
        Case{"CR LF breaks lines too", numberedLines(12, QStringLiteral("\r\n")),
             numberedLines(10, QStringLiteral("\r\n")) + Dots},
        Case{"bars and CR LF count together", QStringLiteral("a\r\nb|c\r\nd|e\r\nf|g\r\nh|i\r\nj|k"),
             QStringLiteral("a\r\nb|c\r\nd|e\r\nf|g\r\nh|i\r\nj") + Dots},
        Case{"a lone line feed or return is no break", repeated(QStringLiteral("a\nb\r"), 20),
             repeated(QStringLiteral("a\nb\r"), 20)},
        Case{"a title ending in 600 bars", QStringLiteral("Title") + repeated(QStringLiteral("|"), 600),
             QStringLiteral("Title") + repeated(QStringLiteral("|"), 9) + Dots},
        Case{"500 characters stay", repeated(Hundred, 5), repeated(Hundred, 5)},
        Case{"501 characters keep 499", repeated(Hundred, 5) + QLatin1Char('y'), repeated(Hundred, 5).left(499) + Dots},
        Case{"120000 characters", QString(120000, QLatin1Char('z')), QString(499, QLatin1Char('z')) + Dots},
        // Ten lines of 49 characters are 499 with their bars: the ellipsis makes 500.
        Case{"lines cut exactly at the character limit", repeated(QString(49, QLatin1Char('w')) + QLatin1Char('|'), 11),
             repeated(QString(49, QLatin1Char('w')) + QLatin1Char('|'), 10).chopped(1) + Dots},
        Case{"a long last line is cut by characters", numberedLines(3) + QLatin1Char('|') + repeated(Hundred, 6),
             (numberedLines(3) + QLatin1Char('|') + repeated(Hundred, 6)).left(499) + Dots},
        Case{"both limits: the shorter cut wins", repeated(Hundred + QLatin1Char('|'), 12),
             repeated(Hundred + QLatin1Char('|'), 12).left(499) + Dots},
        Case{"250 emoji stay", repeated(Smile, 250), repeated(Smile, 250)},
        Case{"an emoji is not split at the cut", repeated(Smile, 250) + QLatin1Char('b'), repeated(Smile, 249) + Dots},
        Case{"an emoji ending at the cut stays", QLatin1Char('a') + repeated(Smile, 250),
             QLatin1Char('a') + repeated(Smile, 249) + Dots},
        Case{"a letter keeps its accent", repeated(QStringLiteral("e\u0301"), 250) + QLatin1Char('b'),
             repeated(QStringLiteral("e\u0301"), 249) + Dots},
        Case{"a CR LF pair is not split", QString(498, QLatin1Char('x')) + QStringLiteral("\r\nyyy"),
             QString(498, QLatin1Char('x')) + Dots}));

} // namespace
