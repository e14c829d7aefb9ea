/*
 * Checks cIniFile against real files in a test folder: single values, deletes, lists of names,
 * number conversion and the saved place of a window. An object carries a path, section, key and
 * default, and its reads and writes use whatever was set last, so the order of the setter calls
 * matters. Results of writes and deletes are read from LastReturnCode, where 0 means failure.
 * FakeWindow stands in for a form, so placement can be tested without a screen.
 */
#include "core/cIniFile.h"
#include "core/FormWindow.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Returns an object aimed at bidlark.ini in the given folder. The key may stay empty for tests
// that work on whole sections.
cIniFile iniIn(const TestFolder& folder, const QString& section, const QString& key = {})
{
    cIniFile ini;
    ini.setPath(folder.file(QStringLiteral("bidlark.ini")));
    ini.setSection(section);
    ini.setKey(key);
    return ini;
}

// A 1024 × 768 pixel screen at 15 twips per pixel; a window that cannot be
// moved while minimised or maximised, as real windows cannot.
class FakeWindow : public FormWindow
{
public:
    // Place and size in twips: 1500 is 100 pixels from the left. The fields are public so that a
    // test can set the place directly and read back what LoadFormPosition did.
    qint32 l = 1500, t = 900, w = 6000, h = 4500;
    State s = State::Normal;
    // Counts only moves that took effect; a refused move leaves it alone.
    int moves = 0;

    qint32 left() const override { return l; }
    qint32 top() const override { return t; }
    qint32 width() const override { return w; }
    qint32 height() const override { return h; }
    State state() const override { return s; }
    bool move(qint32 newLeft, qint32 newTop, qint32 newWidth, qint32 newHeight) override
    {
        // Refusing here lets a test see how the caller handles a window that will not move.
        if (s != State::Normal) {
            return false;
        }
        l = newLeft;
        t = newTop;
        w = newWidth;
        h = newHeight;
        ++moves;
        return true;
    }
    bool maximise() override
    {
        // Place and size stay as they are, so a test can still see where the window was put before
        // it was maximised.
        s = State::Maximised;
        return true;
    }
    // 1024 x 15 gives 15360 twips, and 768 x 15 below gives 11520, the screen edges used by the
    // placement table.
    qint32 screenWidth() const override { return 1024 * 15; }
    qint32 screenHeight() const override { return 768 * 15; }
    qint32 twipsPerPixelX() const override { return 15; }
    qint32 twipsPerPixelY() const override { return 15; }
};
} // namespace

TEST(cIniFile, ReadsAndWritesFollowTheProfileRules)
{
    TestFolder folder;
    cIniFile ini = iniIn(folder, QStringLiteral("General"), QStringLiteral("Refresh"));
    ini.setValue(QStringLiteral("3"));
    ASSERT_TRUE(ini.Success());

    // A second object with the names in another case finds the value, so the file is what they
    // share and names match without regard to case.
    cIniFile other = iniIn(folder, QStringLiteral("general"), QStringLiteral("REFRESH"));
    other.setDefault(QStringLiteral("1"));
    EXPECT_EQ(other.Value(), "3");

    // A value with nothing after "=" is empty, not the default; blanks around a value go.
    folder.write(QStringLiteral("bidlark.ini"), "[S]\r\nEmpty=\r\nFive=  5  \r\n");
    cIniFile s = iniIn(folder, QStringLiteral("S"), QStringLiteral("Empty"));
    s.setDefault(QStringLiteral("1"));
    EXPECT_EQ(s.Value(), "");
    s.setKey(QStringLiteral("Five"));
    EXPECT_EQ(s.Value(), "5");
    // The default set for the earlier key still applies after setKey, and now it is used because
    // the key is missing.
    s.setKey(QStringLiteral("Missing"));
    EXPECT_EQ(s.Value(), "1");

    // NUL characters are removed before writing.
    s.setKey(QStringLiteral("Nul"));
    // The NULs stand both inside and at the end, so cutting the text at the first one would give
    // "a" and fail.
    s.setValue(QStringLiteral("a") + QChar(0) + QStringLiteral("b") + QChar(0) + QChar(0));
    EXPECT_TRUE(folder.read(QStringLiteral("bidlark.ini")).contains("\r\nNul=ab\r\n"));

    // 300 characters are written whole and read back as the first 254.
    const QString title = QString(300, QLatin1Char('t')).replace(253, 1, QLatin1Char('!'));
    // The "!" sits at index 253, which makes it the 254th character. Ending in "!" proves that the
    // cut falls exactly after it.
    s.setKey(QStringLiteral("Title"));
    s.setValue(title);
    EXPECT_TRUE(folder.read(QStringLiteral("bidlark.ini")).contains(title.toUtf8()));
    EXPECT_EQ(s.Value().size(), 254);
    EXPECT_TRUE(s.Value().endsWith(QLatin1Char('!')));
}

TEST(cIniFile, LastReturnCodeReportsTheLastWriteOrDelete)
{
    TestFolder folder;
    cIniFile ini = iniIn(folder, QStringLiteral("S"), QStringLiteral("k"));
    // Before a first write the code is 0, so Success is false although nothing has failed yet.
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_FALSE(ini.Success());
    ini.setValue(QStringLiteral("1"));
    EXPECT_NE(ini.LastReturnCode(), 0);

    // Reads leave it alone.
    ini.setPath(folder.file(QStringLiteral("missing/bidlark.ini")));
    EXPECT_EQ(ini.Value(), "");
    // The read from a missing folder found nothing, yet the code still speaks of the earlier
    // write.
    EXPECT_TRUE(ini.Success());
    // A write to a folder that does not exist fails without raising.
    ini.setValue(QStringLiteral("2"));
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_FALSE(ini.Success());
    EXPECT_EQ(ini.Value(), "");

    ini.setPath(folder.file(QStringLiteral("bidlark.ini")));
    ini.setKey(QStringLiteral("nothing here"));
    // Deleting a key that is not there counts as success.
    ini.DeleteKey();
    EXPECT_TRUE(ini.Success());
    ini.setKey(QStringLiteral("k"));
    ini.DeleteKey();
    EXPECT_TRUE(ini.Success());
    // Deleting the last key leaves the section header in place.
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "[S]\r\n");

    // Assigning INISection deletes the section; the text is not written.
    ini.setValue(QStringLiteral("1"));
    ini.setINISection(QStringLiteral("x=1"));
    EXPECT_TRUE(ini.Success());
    // Here the header goes too, and the file stays behind empty.
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "");
}

TEST(cIniFile, EnumerationsListNamesInFileOrder)
{
    TestFolder folder;
    // The lines end in LF alone, and one section has an empty name; both must be read.
    folder.write(QStringLiteral("bidlark.ini"),
                 "[General]\nAuctionCount=2\n[Auctions]\n0=111\n1=222\n[]\n[111]\n"
                 "Title=A\nClose=2026-12-13 10:00:00\nMaxBid=12.50\n");
    cIniFile ini = iniIn(folder, QStringLiteral("111"));
    // The stale name and the count of -1 below show that the call replaces both arguments and does
    // not add to them.
    QStringList names = {QStringLiteral("stale")};
    qint32 count = -1;
    ini.EnumerateCurrentSection(names, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names, QStringList({"Title", "Close", "MaxBid"}));
    // Each name is followed by a NUL, the last one too; arg fills in all three places marked %1.
    EXPECT_EQ(ini.INISection(), QStringLiteral("Title%1Close%1MaxBid%1").arg(QChar(0)));

    // A missing section: no names, whatever the default holds (when it has no NUL).
    ini.setSection(QStringLiteral("222"));
    ini.setDefault(QStringLiteral("not a list"));
    // For a missing section the raw property returns the default text. The enumeration takes names
    // only up to a NUL, so this text yields none.
    EXPECT_EQ(ini.INISection(), "not a list");
    ini.EnumerateCurrentSection(names, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());

    // Empty section names are left out.
    ini.EnumerateAllSections(names, count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(names, QStringList({"General", "Auctions", "111"}));
    const QChar nul(0);
    // The raw list keeps the empty section name, seen as two NULs in a row, while
    // EnumerateAllSections drops it and counts three.
    EXPECT_EQ(ini.Sections(),
              QStringLiteral("General") + nul + QStringLiteral("Auctions") + nul + nul + QStringLiteral("111") + nul);

    // Deleting finds [Auctions] in spite of the different case.
    ini.setSection(QStringLiteral("auctions"));
    ini.DeleteSection();
    ASSERT_TRUE(ini.Success());
    ini.EnumerateAllSections(names, count);
    EXPECT_EQ(names, QStringList({"General", "111"}));

    // A missing file gives an empty list and a count of 0, so names from the previous call do not
    // linger.
    ini.setPath(folder.file(QStringLiteral("none.ini")));
    ini.EnumerateAllSections(names, count);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(names.isEmpty());
}

TEST(cIniFile, CLngDefaultTable)
{
    constexpr qint32 max = std::numeric_limits<qint32>::max();
    constexpr qint32 min = std::numeric_limits<qint32>::min();
    // Halves go to the even number before the range is checked. "2147483647.5" becomes 2147483648
    // and gives the default 7; "-2147483648.5" becomes the even -2147483648 and fits;
    // "-2147483648.51" becomes -2147483649 and does not. Digits with one optional point are taken,
    // but exponents, hex and grouping commas are not.
    const struct {
        const char* text;
        qint32 expected;
    } cases[] = {
        {"12", 12},
        {"", 7},
        {"abc", 7},
        {"2147483647", max},
        {"2147483648", 7},
        {"-2147483648", min},
        {"-2147483649", 7},
        {"99999999999999999999", 7},
        {"00000000000000000012", 12},
        {" 42 ", 42},
        {"+8", 8},
        {"-0", 0},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"-3.5", -4},
        {"0.5", 0},
        {".5", 0},
        {"1.5000", 2},
        {"2.5000001", 3},
        {"2.4999999", 2},
        {"12.", 12},
        {"2147483647.4", max},
        {"2147483647.5", 7},
        {"-2147483648.5", min},
        {"-2147483648.51", 7},
        {".", 7},
        {"-", 7},
        {"1 2", 7},
        {"12abc", 7},
        {"1e3", 7},
        {"0x10", 7},
        {"1,000", 7},
        {"FAIL", 7},
        {"\xD9\xA1\xD9\xA2", 7}, // Arabic-Indic digits
    };
    for (const auto& c : cases) {
        // Read as UTF-8, because the last case holds two-byte characters that are digits in
        // Unicode but must not count here.
        EXPECT_EQ(cIniFile::CLngDefault(QString::fromUtf8(c.text), 7), c.expected) << "'" << c.text << "'";
    }
    // Without a second argument the fallback is 0.
    EXPECT_EQ(cIniFile::CLngDefault(QStringLiteral("x")), 0);
}

TEST(cIniFile, SaveFormPositionWritesThePlaceOfANormalWindow)
{
    TestFolder folder;
    // Saving works with keys of its own, so this recognisable one shows whether the caller's key
    // is put back.
    cIniFile ini = iniIn(folder, QStringLiteral("frmBidlark"), QStringLiteral("caller's key"));
    FakeWindow window;
    ini.SaveFormPosition(window);
    EXPECT_TRUE(ini.Success());
    EXPECT_EQ(ini.Key(), "caller's key");
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")),
              "[frmBidlark]\r\nMaximised=0\r\nLeft=1500\r\nTop=900\r\nWidth=6000\r\nHeight=4500\r\n");

    // Maximised: only the flag; the normal place stays as it was.
    window.s = FormWindow::State::Maximised;
    // If Left were written for a maximised window, the file would now say 0 and not 1500.
    window.l = 0;
    ini.SaveFormPosition(window);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")),
              "[frmBidlark]\r\nMaximised=1\r\nLeft=1500\r\nTop=900\r\nWidth=6000\r\nHeight=4500\r\n");

    // Minimised: nothing.
    folder.write(QStringLiteral("bidlark.ini"), "");
    window.s = FormWindow::State::Minimised;
    ini.SaveFormPosition(window);
    EXPECT_EQ(folder.read(QStringLiteral("bidlark.ini")), "");

    // A failing write stops it with LastReturnCode 0 and the caller's key back.
    window.s = FormWindow::State::Normal;
    ini.setPath(folder.file(QStringLiteral("missing/bidlark.ini")));
    ini.SaveFormPosition(window);
    // The 0 replaces the success left by the earlier saves, so a failure cannot be hidden by them.
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_EQ(ini.Key(), "caller's key");
}

TEST(cIniFile, LoadFormPositionKeepsTheWindowOnTheScreen)
{
    // Screen 15360 × 11520 twips, margin 4 pixels = 60 twips; the window starts at 1500,900 6000×4500.
    const struct {
        // The stored text follows a [frmBidlark] header. An edge may pass the screen by up to 60
        // twips: Left 9420 + 6000 = 15420 stays, while 9421 is one too many and moves back to
        // 15360 - 6000 = 9360. A width of 20000 is first cut to 15360, and then the left edge goes
        // to 0. A minimum width of 16000 cannot fit, so nothing is moved.
        const char* what;
        const char* stored;
        qint32 minWidth, minHeight;
        qint32 left, top, width, height;
        bool maximised;
    } cases[] = {
        {"nothing stored keeps the window", "", 0, 0, 1500, 900, 6000, 4500, false},
        {"stored place", "Left=300\nTop=600\nWidth=7000\nHeight=5000\n", 0, 0, 300, 600, 7000, 5000, false},
        {"unreadable numbers keep the current ones", "Left=abc\nTop=\nWidth=FAIL\nHeight=1e3\n", 0, 0, 1500, 900, 6000,
         4500, false},
        {"fractions round to even", "Left=300.5\nTop=601.5\n", 0, 0, 300, 602, 6000, 4500, false},
        {"minimums raise the size", "Width=1000\nHeight=800\n", 3000, 2000, 1500, 900, 3000, 2000, false},
        {"within the margin stays", "Left=-60\nTop=-60\n", 0, 0, -60, -60, 6000, 4500, false},
        {"beyond the left and top margin moves back", "Left=-61\nTop=-5000\n", 0, 0, 0, 0, 6000, 4500, false},
        {"beyond the right and bottom margin moves back", "Left=9421\nTop=7081\n", 0, 0, 9360, 7020, 6000, 4500, false},
        {"right edge within the margin stays", "Left=9420\nTop=7080\n", 0, 0, 9420, 7080, 6000, 4500, false},
        {"larger than the screen shrinks to it", "Left=100\nTop=100\nWidth=20000\nHeight=12000\n", 0, 0, 0, 0, 15360,
         11520, false},
        {"a minimum beyond the screen leaves the window", "Width=20000\n", 16000, 0, 1500, 900, 6000, 4500, false},
        {"maximised", "Left=300\nMaximised=1\n", 0, 0, 300, 900, 6000, 4500, true},
        {"maximised is a number", "Maximised=yes\n", 0, 0, 1500, 900, 6000, 4500, false},
    };
    for (const auto& c : cases) {
        // A new folder, object and window for each case, so that no place or key carries over.
        TestFolder folder;
        folder.write(QStringLiteral("bidlark.ini"), QByteArray("[frmBidlark]\n") + c.stored);
        cIniFile ini = iniIn(folder, QStringLiteral("frmBidlark"), QStringLiteral("caller's key"));
        // Key and default hold recognisable texts; a load that left its own values in them would
        // fail the last two checks.
        ini.setDefault(QStringLiteral("caller's default"));
        FakeWindow window;
        ini.LoadFormPosition(window, c.minWidth, c.minHeight);
        EXPECT_EQ(window.l, c.left) << c.what;
        EXPECT_EQ(window.t, c.top) << c.what;
        EXPECT_EQ(window.w, c.width) << c.what;
        EXPECT_EQ(window.h, c.height) << c.what;
        // The "maximised" case also expects Left 300, so the stored place is applied as well as
        // the state, although a maximised window refuses to move.
        EXPECT_EQ(window.s == FormWindow::State::Maximised, c.maximised) << c.what;
        EXPECT_EQ(ini.Key(), "caller's key") << c.what;
        EXPECT_EQ(ini.Default(), "caller's default") << c.what;
    }
}

TEST(cIniFile, LoadFormPositionStopsWhenTheWindowCannotMove)
{
    TestFolder folder;
    folder.write(QStringLiteral("bidlark.ini"), "[frmBidlark]\nLeft=300\nMaximised=1\n");
    cIniFile ini = iniIn(folder, QStringLiteral("frmBidlark"), QStringLiteral("k"));
    // A successful write first makes the code nonzero, so the 0 checked later can only come from
    // the load.
    ini.setValue(QStringLiteral("written"));
    ASSERT_TRUE(ini.Success());
    ini.setDefault(QStringLiteral("d"));
    FakeWindow window;
    // FakeWindow now refuses to move, which the load must notice.
    window.s = FormWindow::State::Minimised;
    ini.LoadFormPosition(window);
    EXPECT_EQ(ini.LastReturnCode(), 0);
    EXPECT_EQ(ini.Key(), "k");
    EXPECT_EQ(ini.Default(), "d");
    EXPECT_EQ(window.moves, 0);
    // The file asks for a maximised window, but the load stops at the refused move and does not
    // get that far.
    EXPECT_EQ(window.s, FormWindow::State::Minimised);
}
