/*
 * Drives the dialog class through a scripted runner and checks both directions: the request a
 * dialog is given and the results written back to the caller's arguments. A test fills an argument
 * struct, queues an answer, calls the method, and then reads the struct, the recorded request,
 * APIReturn and ExtendedError. With no answer queued, the runner cancels. Cancelled or failed file
 * dialogs clear their arguments and colour dialogs give -1, while the font, print and page setup
 * cases here keep the caller's values. The filter and printer-name helpers are also tested on
 * their own.
 */
#include "CDLG.h"
#include "CdlgFilter.h"
#include "dialogs/gui/ScriptedDialogRunner.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QPalette>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Separates description and pattern in returned filters. It is joined on as a QChar because a NUL
// inside a C string would end the text early.
const QChar Nul(0);

// Packs a colour as the dialogs hold it, with red in the low byte: red 0x11, green 0x22 and blue
// 0x33 give 0x00332211. Alpha is dropped and the top byte stays 0.
quint32 bgr(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Every test runs its dialogs through a script.
class CdlgTest : public ::testing::Test
{
protected:
    void SetUp() override { DialogRunner::setCurrent(&runner); }
    // The runner dies with the fixture, so it must not remain the current one for the next test.
    void TearDown() override { DialogRunner::setCurrent(nullptr); }

    ScriptedDialogRunner runner;
    CDLG dialogs;
};
} // namespace

TEST_F(CdlgTest, FlagsEachDialogIsGiven)
{
    using Run = std::function<quint32(CDLG&, const ScriptedDialogRunner&)>;
    // Turns a function that sets arguments into a run that returns the flags the runner saw. The
    // arguments are built anew inside the run, because a dialog call writes its flags back into
    // them.
    const auto open = [](std::function<void(CDLG::OpenFileArgs&)> set) -> Run {
        return [set](CDLG& d, const ScriptedDialogRunner& r) {
            CDLG::OpenFileArgs args;
            set(args);
            d.VBGetOpenFileName(args);
            // All cases share one runner, whose list of requests keeps growing, so the newest
            // entry is the one that belongs to this run.
            return r.openRequests().last().flags;
        };
    };
    const auto save = [](std::function<void(CDLG::SaveFileArgs&)> set) -> Run {
        return [set](CDLG& d, const ScriptedDialogRunner& r) {
            CDLG::SaveFileArgs args;
            set(args);
            d.VBGetSaveFileName(args);
            return r.saveRequests().last().flags;
        };
    };
    const auto color = [](std::function<void(CDLG::ChooseColorArgs&)> set) -> Run {
        return [set](CDLG& d, const ScriptedDialogRunner& r) {
            CDLG::ChooseColorArgs args;
            set(args);
            d.VBChooseColor(args);
            return r.colorRequests().last().flags;
        };
    };
    const auto print = [](std::function<void(CDLG::PrintDlgArgs&)> set) -> Run {
        return [set](CDLG& d, const ScriptedDialogRunner& r) {
            CDLG::PrintDlgArgs args;
            set(args);
            d.VBPrintDlg(args);
            return r.printRequests().last().flags;
        };
    };
    const struct {
        const char* name;
        Run run;
        quint32 expected;
    } cases[] = {
        {"open, defaults", open([](auto&) {}), OFN_FILEMUSTEXIST},
        {"open, every switch", open([](auto& a) {
             // FileMustExist is on by default, so it has to be switched off for its flag to be
             // missing from the expected set.
             a.FileMustExist = false;
             a.MultiSelect = true;
             a.ReadOnly = true;
             a.HideReadOnly = true;
         }),
         OFN_READONLY | OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT},
        {"open, hook and template cleared, other flags kept", open([](auto& a) {
             // Caller flags are merged with those made from the switches. Even with Hook set, the
             // hook and template bits are removed, while OFN_FILEMUSTEXIST is added from its
             // default.
             a.flags = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
             a.Hook = true;
         }),
         OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST},
        {"save, defaults", save([](auto&) {}), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY},
        {"save, no overwrite prompt, hook cleared", save([](auto& a) {
             // OFN_HIDEREADONLY remains although nothing here asks for it: the save dialog adds it
             // in both cases.
             a.OverWritePrompt = false;
             a.flags = OFN_ENABLEHOOK | OFN_CREATEPROMPT;
         }),
         OFN_HIDEREADONLY | OFN_CREATEPROMPT},
        {"colour, defaults", color([](auto&) {}), CC_AnyColor | CC_RGBInit},
        {"colour, solid, full open, no full open, flags ignored", color([](auto& a) {
             // Solid replaces any-colour instead of joining it, and the two full-open switches do
             // not cancel each other. Unlike the file dialogs, the colour dialog takes nothing
             // from the caller's flags, so CC_ShowHelp is lost too.
             a.AnyColor = false;
             a.FullOpen = true;
             a.DisableFullOpen = true;
             a.flags = CC_ShowHelp | CC_EnableHook;
         }),
         CC_SolidColor | CC_RGBInit | CC_FullOpen | CC_PreventFullOpen},
        {"print, defaults", print([](auto&) {}), PD_RETURNDC | PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE},
        {"print, pages, no selection, collate, no warning, to file", print([](auto& a) {
             // ShowPrintToFile and DisablePrintToFile are turned round from their defaults, so
             // PD_HIDEPRINTTOFILE and PD_DISABLEPRINTTOFILE both disappear. Of the caller's flags,
             // the hook and template bits are removed and PD_NONETWORKBUTTON is kept.
             a.PrintRange = eprPageNumbers;
             a.DisableSelection = true;
             a.Collate = true;
             a.PreventWarning = true;
             a.ShowPrintToFile = true;
             a.DisablePrintToFile = false;
             a.PrintToFile = true;
             a.flags = PD_ENABLEPRINTHOOK | PD_ENABLESETUPTEMPLATE | PD_NONETWORKBUTTON;
         }),
         PD_RETURNDC | PD_PAGENUMS | PD_NOSELECTION | PD_COLLATE | PD_NOWARNING | PD_PRINTTOFILE | PD_NONETWORKBUTTON},
    };
    // One CDLG serves the whole table, so a case that left flags behind in it would make a later
    // case fail.
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(dialogs, runner), c.expected) << c.name;
    }
}

TEST_F(CdlgTest, OpenFileRequestFollowsItsFlags)
{
    CDLG::OpenFileArgs args;
    args.Filename = QStringLiteral("start.ico");
    args.MultiSelect = true;
    args.ReadOnly = true;
    args.InitDir = QStringLiteral("/icons");
    args.DlgTitle = QStringLiteral("Pick an icon");
    args.DefaultExt = QStringLiteral("ico");
    args.FilterIndex = 2;
    args.Owner = 4242;
    dialogs.VBGetOpenFileName(args);
    ASSERT_EQ(runner.openRequests().size(), 1);
    const DialogRunner::FileRequest& asked = runner.openRequests().first();
    EXPECT_EQ(asked.fileName, QStringLiteral("start.ico"));
    EXPECT_EQ(asked.initialFolder, QStringLiteral("/icons"));
    EXPECT_EQ(asked.title, QStringLiteral("Pick an icon"));
    EXPECT_EQ(asked.defaultExtension, QStringLiteral("ico"));
    EXPECT_EQ(asked.filterIndex, 2);
    EXPECT_EQ(asked.owner, 4242);
    // mustExist comes from the default of FileMustExist, and readOnlyShown below from HideReadOnly
    // being left off.
    EXPECT_TRUE(asked.mustExist);
    EXPECT_TRUE(asked.multiSelect);
    EXPECT_TRUE(asked.readOnlyShown);
    EXPECT_TRUE(asked.readOnlyChecked);
    EXPECT_FALSE(asked.overwritePrompt);
    // No filter was set, so the default one is offered. The space before *.* is part of the
    // pattern and is not trimmed.
    const QList<DialogRunner::FileFilter> all{{QStringLiteral("All (*.*)"), QStringLiteral(" *.*")}};
    EXPECT_EQ(asked.filters, all);
}

TEST_F(CdlgTest, OpenFileOkGivesTheChoiceBack)
{
    CDLG::OpenFileArgs args;
    args.Filter = QStringLiteral("Image Files|*.ico;*.jpg;*.bmp|All Files|*.*");
    args.DefaultExt = QStringLiteral("ico");
    runner.answerFile(QStringLiteral("/home/me/icons/bell.ico"), 1);
    ASSERT_TRUE(dialogs.VBGetOpenFileName(args));
    const QList<DialogRunner::FileFilter> offered{{QStringLiteral("Image Files"), QStringLiteral("*.ico;*.jpg;*.bmp")},
                                                  {QStringLiteral("All Files"), QStringLiteral("*.*")}};
    EXPECT_EQ(runner.openRequests().first().filters, offered);
    EXPECT_EQ(args.Filename, QStringLiteral("/home/me/icons/bell.ico"));
    EXPECT_EQ(args.FileTitle, QStringLiteral("bell.ico"));
    // Only the chosen entry comes back, as description, NUL and pattern; the rest of the list is
    // gone from the argument.
    EXPECT_EQ(args.Filter, QStringLiteral("Image Files") + Nul + QStringLiteral("*.ico;*.jpg;*.bmp"));
    EXPECT_EQ(args.FilterIndex, 1);
    EXPECT_EQ(args.flags, OFN_FILEMUSTEXIST);
    EXPECT_FALSE(args.ReadOnly);
    EXPECT_EQ(dialogs.APIReturn(), 1);
    EXPECT_EQ(dialogs.ExtendedError(), 0);

    // The read-only box ticked, the second filter, another extension.
    args.Filter = QStringLiteral("Image Files|*.ico;*.jpg;*.bmp|All Files|*.*");
    runner.answer(ScriptedDialogRunner::FileAnswer{{QStringLiteral("/tmp/readme.txt")}, 2, true});
    ASSERT_TRUE(dialogs.VBGetOpenFileName(args));
    EXPECT_TRUE(args.ReadOnly);
    // OFN_EXTENSIONDIFFERENT appears because readme.txt does not end in the default extension,
    // ico, which is still set from the first call. OFN_READONLY reports the ticked box.
    EXPECT_EQ(args.flags, OFN_FILEMUSTEXIST | OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    EXPECT_EQ(args.Filter, QStringLiteral("All Files") + Nul + QStringLiteral("*.*"));
    EXPECT_EQ(args.FilterIndex, 2);

    // Several files: the buffer holds the folder first, and the name ends there.
    args.MultiSelect = true;
    runner.answer(
        ScriptedDialogRunner::FileAnswer{{QStringLiteral("/tmp/a.ico"), QStringLiteral("/tmp/b.ico")}, 0, {}});
    ASSERT_TRUE(dialogs.VBGetOpenFileName(args));
    EXPECT_EQ(args.Filename, QStringLiteral("/tmp"));
    EXPECT_EQ(args.FileTitle, QString());
}

TEST_F(CdlgTest, SaveFileOkGivesTheChoiceBack)
{
    CDLG::SaveFileArgs args;
    args.Filename = QStringLiteral("alert");
    args.Filter = QStringLiteral("Sounds|*.wav");
    // The answer names no filter, yet the single entry still counts as chosen and comes back in
    // Filter below.
    runner.answerFile(QStringLiteral("/tmp/alert.wav"));
    ASSERT_TRUE(dialogs.VBGetSaveFileName(args));
    EXPECT_TRUE(runner.saveRequests().first().overwritePrompt);
    EXPECT_FALSE(runner.saveRequests().first().readOnlyShown);
    EXPECT_EQ(args.Filename, QStringLiteral("/tmp/alert.wav"));
    EXPECT_EQ(args.FileTitle, QStringLiteral("alert.wav"));
    EXPECT_EQ(args.Filter, QStringLiteral("Sounds") + Nul + QStringLiteral("*.wav"));
    EXPECT_EQ(args.flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);
    // Open and save requests are recorded in separate lists, so this shows that the save call did
    // not go through the open dialog.
    EXPECT_TRUE(runner.openRequests().isEmpty());
}

TEST(CdlgFilter, BarsAndColonsBecomeNulsAndPairUp)
{
    using Entries = QList<DialogRunner::FileFilter>;
    const auto s = [](const char* text) {
        return QString::fromUtf8(text);
    };
    // Each bar or colon becomes one NUL, and two more NULs end the text: the three pieces a, *.a
    // and b keep their order.
    EXPECT_EQ(CdlgFilter::toDialogText(s("a|*.a:b")), s("a") + Nul + s("*.a") + Nul + s("b") + Nul + Nul);
    const struct {
        const char* filter;
        Entries expected;
    } cases[] = {
        {"Image Files|*.ico;*.jpg;*.bmp|All Files|*.*",
         {{s("Image Files"), s("*.ico;*.jpg;*.bmp")}, {s("All Files"), s("*.*")}}},
        // A colon cuts the description, and every pair after it shifts.
        {"Icons: small|*.ico", {{s("Icons"), s(" small")}, {s("*.ico"), QString()}}},
        {"Icons: small|*.ico|All|*.*", {{s("Icons"), s(" small")}, {s("*.ico"), s("All")}, {s("*.*"), QString()}}},
        {"All (*.*)| *.*", {{s("All (*.*)"), s(" *.*")}}},
        // Two separators in a row end the list.
        {"Text|*.txt||All|*.*", {{s("Text"), s("*.txt")}}},
        {"", {}},
    };
    // The converted text is read back two pieces at a time until an empty description. An odd
    // number of pieces leaves the last pattern empty: "Icons: small|*.ico" splits into three, so
    // *.ico ends up as a description. An empty filter yields no entries.
    for (const auto& c : cases) {
        EXPECT_EQ(CdlgFilter::entries(CdlgFilter::toDialogText(s(c.filter))), c.expected) << c.filter;
    }
    const Entries two{{s("A"), s("*.a")}, {s("B"), s("*.b")}};
    // The index counts from 1: 2 is the second entry, and 0 or 3 lies outside the list of two and
    // gives an empty string.
    EXPECT_EQ(CdlgFilter::chosenEntry(two, 2), s("B") + Nul + s("*.b"));
    EXPECT_EQ(CdlgFilter::chosenEntry(two, 0), QString());
    EXPECT_EQ(CdlgFilter::chosenEntry(two, 3), QString());
}

TEST_F(CdlgTest, CancelledAndFailedFileDialogsClearTheirResults)
{
    // The state after any unsuccessful file dialog: empty texts, flags 0 and filter index -1,
    // which no real choice can have.
    const auto expectCleared = [](const CDLG::OpenFileArgs& args) {
        EXPECT_EQ(args.Filename, QString());
        EXPECT_EQ(args.FileTitle, QString());
        EXPECT_EQ(args.Filter, QString());
        EXPECT_EQ(args.flags, 0);
        EXPECT_EQ(args.FilterIndex, -1);
    };
    CDLG::OpenFileArgs args;
    // These values are set so that the clearing can be seen; even the caller's own OFN_NOCHANGEDIR
    // must be gone afterwards.
    args.Filename = QStringLiteral("keep.ico");
    args.FileTitle = QStringLiteral("keep");
    args.flags = OFN_NOCHANGEDIR;
    runner.answerCancel();
    EXPECT_FALSE(dialogs.VBGetOpenFileName(args));
    expectCleared(args);
    // Both values are 0 after a cancel. A failure also returns false, so a caller has to look at
    // these two to tell them apart.
    EXPECT_EQ(dialogs.APIReturn(), 0);
    EXPECT_EQ(dialogs.ExtendedError(), 0);

    // Back to the defaults, since the cleared values of the last call would otherwise satisfy the
    // checks without any new clearing.
    args = {};
    runner.answerFailure(CDERR_MEMALLOCFAILURE);
    EXPECT_FALSE(dialogs.VBGetOpenFileName(args));
    expectCleared(args);
    EXPECT_EQ(dialogs.APIReturn(), DialogRunner::Failed);
    EXPECT_EQ(dialogs.ExtendedError(), CDERR_MEMALLOCFAILURE);

    // A later cancel clears the extended error; an empty script cancels.
    args = {};
    EXPECT_FALSE(dialogs.VBGetOpenFileName(args));
    EXPECT_EQ(dialogs.APIReturn(), 0);
    EXPECT_EQ(dialogs.ExtendedError(), 0);

    CDLG::SaveFileArgs save;
    save.Filename = QStringLiteral("x");
    // The second argument sets what APIReturn gives; without it, as in the failure above, that is
    // DialogRunner::Failed.
    runner.answerFailure(FNERR_SUBCLASSFAILURE, 7);
    EXPECT_FALSE(dialogs.VBGetSaveFileName(save));
    EXPECT_EQ(save.Filename, QString());
    EXPECT_EQ(save.FilterIndex, -1);
    EXPECT_EQ(dialogs.APIReturn(), 7);
    EXPECT_EQ(dialogs.ExtendedError(), FNERR_SUBCLASSFAILURE);
}

TEST_F(CdlgTest, FileNamesLongerThanTheBufferFail)
{
    CDLG::OpenFileArgs args;
    args.Filename = QString(261, QLatin1Char('n'));
    // The next two calls fail before any dialog runs, so this answer stays queued. It is used up
    // by the 260-character call further down, which therefore succeeds.
    runner.answerFile(QStringLiteral("/tmp/never.ico"));
    EXPECT_FALSE(dialogs.VBGetOpenFileName(args));
    // No run was counted: the length is checked before the runner is asked, and the caller's
    // arguments are cleared all the same.
    EXPECT_EQ(runner.runs(), 0);
    EXPECT_EQ(dialogs.APIReturn(), DialogRunner::Failed);
    EXPECT_EQ(dialogs.ExtendedError(), FNERR_INVALIDFILENAME);
    EXPECT_EQ(args.Filename, QString());
    EXPECT_EQ(args.FilterIndex, -1);

    CDLG::SaveFileArgs save;
    // The title has the same limit as the name, so 261 characters are refused even though the name
    // itself is short.
    save.FileTitle = QString(261, QLatin1Char('t'));
    EXPECT_FALSE(dialogs.VBGetSaveFileName(save));
    EXPECT_EQ(runner.runs(), 0);
    EXPECT_EQ(dialogs.ExtendedError(), FNERR_INVALIDFILENAME);

    // 260 characters fill the buffer exactly and go to the dialog.
    args = {};
    args.Filename = QString(260, QLatin1Char('n'));
    EXPECT_TRUE(dialogs.VBGetOpenFileName(args));
    EXPECT_EQ(runner.openRequests().first().fileName.size(), 260);

    // A chosen path that leaves no room for its NUL does not fit.
    args = {};
    // The slash and 259 letters make 260 characters, and the closing NUL would be the 261st. The
    // incoming name is allowed all 260, but a result must leave room for its NUL, so 259 is the
    // longest path that can come back.
    runner.answerFile(QLatin1Char('/') + QString(259, QLatin1Char('p')));
    EXPECT_FALSE(dialogs.VBGetOpenFileName(args));
    EXPECT_EQ(dialogs.ExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(args.Filename, QString());
}

TEST_F(CdlgTest, FileTitle)
{
    // The title is what follows the last slash, read only up to the first NUL: "/tmp/a", NUL, "/b"
    // gives a and not b. A path that ends in a slash or holds a wildcard has no title. With its
    // NUL the title must fit 260 characters, so 259 letters pass and 260 give an empty string.
    const struct {
        QString path;
        QString title;
    } cases[] = {
        {QStringLiteral("/home/me/icons/bell.ico"), QStringLiteral("bell.ico")},
        {QStringLiteral("bell.ico"), QStringLiteral("bell.ico")},
        {QStringLiteral("/home/me/icons/"), QString()},
        {QString(), QString()},
        {QStringLiteral("/tmp/*.ico"), QString()},
        {QStringLiteral("/tmp/a") + Nul + QStringLiteral("/b"), QStringLiteral("a")},
        {QStringLiteral("/tmp/") + QString(259, QLatin1Char('x')), QString(259, QLatin1Char('x'))},
        {QStringLiteral("/tmp/") + QString(260, QLatin1Char('x')), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialogs.VBGetFileTitle(c.path), c.title) << c.path.toStdString();
    }
}

TEST_F(CdlgTest, ChooseColorGivesTheColourOrMinusOne)
{
    CDLG::ChooseColorArgs args;
    args.Color = 0x00336699;
    args.Owner = 77;
    runner.answerColor(0x00102030);
    ASSERT_TRUE(dialogs.VBChooseColor(args));
    EXPECT_EQ(args.Color, 0x00102030);
    EXPECT_EQ(runner.colorRequests().first().color, 0x00336699u);
    EXPECT_EQ(runner.colorRequests().first().owner, 77);
    EXPECT_EQ(dialogs.APIReturn(), 1);

    // A system colour starts the dialog as the colour it stands for.
    args.Color = qint32(0x80000000u | 15);
    runner.answerCancel();
    EXPECT_FALSE(dialogs.VBChooseColor(args));
    EXPECT_EQ(runner.colorRequests().last().color,
              bgr(QApplication::palette().color(QPalette::Active, QPalette::Button)));
    // -1 stands for no colour, because 0 is a valid choice, black.
    EXPECT_EQ(args.Color, -1);
    EXPECT_EQ(dialogs.APIReturn(), 0);
    EXPECT_EQ(dialogs.ExtendedError(), 0);

    // Set back to 0 so that the -1 below must come from the failed call and not from the cancel
    // before it.
    args.Color = 0;
    runner.answerFailure(CCERR_CHOOSECOLORCODES);
    EXPECT_FALSE(dialogs.VBChooseColor(args));
    EXPECT_EQ(args.Color, -1);
    EXPECT_EQ(dialogs.ExtendedError(), CCERR_CHOOSECOLORCODES);
}

TEST_F(CdlgTest, CustomColoursStartAsTheSystemColours)
{
    const QPalette palette = QApplication::palette();
    // Window (5), window text (8), highlight (13) and button face (15).
    EXPECT_EQ(quint32(dialogs.CustomColor(5)), bgr(palette.color(QPalette::Active, QPalette::Base)));
    EXPECT_EQ(quint32(dialogs.CustomColor(8)), bgr(palette.color(QPalette::Active, QPalette::Text)));
    EXPECT_EQ(quint32(dialogs.CustomColor(13)), bgr(palette.color(QPalette::Active, QPalette::Highlight)));
    EXPECT_EQ(quint32(dialogs.CustomColor(15)), bgr(palette.color(QPalette::Active, QPalette::Button)));
    // The top byte must be clear in all sixteen entries; so a real entry can never equal the -1
    // that an index outside 0 to 15 gives.
    for (qint16 i = 0; i < 16; ++i) {
        EXPECT_EQ(dialogs.CustomColor(i) & ~0x00FFFFFF, 0) << i;
    }
    EXPECT_EQ(dialogs.CustomColor(16), -1);
    EXPECT_EQ(dialogs.CustomColor(-1), -1);

    dialogs.setCustomColor(3, 0x00ABCDEF);
    // Writes outside the table are ignored without an error, and entry 3 keeps the value it was
    // just given.
    dialogs.setCustomColor(16, 0x00111111);
    dialogs.setCustomColor(-1, 0x00111111);
    EXPECT_EQ(dialogs.CustomColor(3), 0x00ABCDEF);
    EXPECT_EQ(dialogs.CustomColor(16), -1);

    // The dialog starts from the table and leaves its changes in it.
    std::array<quint32, 16> changed{};
    changed[0] = 0x00010203;
    runner.answer(ScriptedDialogRunner::ColorAnswer{0, changed});
    CDLG::ChooseColorArgs args;
    ASSERT_TRUE(dialogs.VBChooseColor(args));
    EXPECT_EQ(runner.colorRequests().first().customColors.at(3), 0x00ABCDEFu);
    EXPECT_EQ(runner.colorRequests().first().customColors.at(15),
              bgr(palette.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(dialogs.CustomColor(0), 0x00010203);
    EXPECT_EQ(dialogs.CustomColor(3), 0);
}

TEST_F(CdlgTest, ChooseFont)
{
    CDLG::ChooseFontArgs args;
    args.CurFont = QFont(QStringLiteral("Sans"), 10);
    // A smallest size above the largest is refused with CFERR_MAXLESSTHANMIN before the runner is
    // asked, so no answer needs to be queued.
    args.MinSize = 12;
    args.MaxSize = 8;
    EXPECT_FALSE(dialogs.VBChooseFont(args));
    EXPECT_EQ(runner.runs(), 0);
    EXPECT_EQ(dialogs.ExtendedError(), CFERR_MAXLESSTHANMIN);

    args.MinSize = 8;
    args.MaxSize = 24;
    args.Color = 0x000000FF;
    args.flags = CF_EFFECTS | CF_ENABLEHOOK | CF_FIXEDPITCHONLY;
    DialogRunner::FontResult chosen;
    chosen.code = DialogRunner::Ok;
    chosen.font = QFont(QStringLiteral("Serif"), 14, QFont::Bold);
    chosen.color = 0x0000FF00;
    runner.answer(chosen);
    ASSERT_TRUE(dialogs.VBChooseFont(args));
    const DialogRunner::FontRequest& asked = runner.fontRequests().first();
    // The hook bit is gone and CF_FIXEDPITCHONLY is kept. The screen font, initial font and size
    // limit bits were not in the caller's flags; the call added them.
    EXPECT_EQ(asked.flags,
              quint32(CF_EFFECTS | CF_FIXEDPITCHONLY | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE));
    EXPECT_TRUE(asked.fixedPitchOnly);
    EXPECT_EQ(asked.minSize, 8);
    EXPECT_EQ(asked.maxSize, 24);
    // Sans also shows that the refused call above left the caller's font alone.
    EXPECT_EQ(asked.font.family(), QStringLiteral("Sans"));
    EXPECT_EQ(asked.color, 0x000000FFu);
    EXPECT_EQ(args.CurFont.family(), QStringLiteral("Serif"));
    EXPECT_EQ(args.CurFont.pointSize(), 14);
    EXPECT_TRUE(args.CurFont.bold());
    EXPECT_EQ(args.Color, 0x0000FF00);

    runner.answerFailure(CFERR_NOFONTS);
    EXPECT_FALSE(dialogs.VBChooseFont(args));
    EXPECT_EQ(dialogs.ExtendedError(), CFERR_NOFONTS);
    // A failed font dialog does not clear: Serif is still there from the accepted call before it.
    EXPECT_EQ(args.CurFont.family(), QStringLiteral("Serif"));
}

TEST(CdlgPrinters, FirstInstalledPrinterThatStartsTheDeviceName)
{
    const QStringList installed{QStringLiteral("Office"), QStringLiteral("Office Laser"), QStringLiteral("Home")};
    // The installed name must be the start of the device name, and the first hit in list order
    // wins. Office therefore beats the exact Office Laser behind it.
    EXPECT_EQ(CDLG::matchingPrinter(installed, QStringLiteral("Office Laser")), QStringLiteral("Office"));
    EXPECT_EQ(CDLG::matchingPrinter(installed, QStringLiteral("Home Inkjet on server")), QStringLiteral("Home"));
    // The match does not work the other way round: Home is longer than Hom, so it cannot be its
    // start. Case counts as well, as the next check shows.
    EXPECT_EQ(CDLG::matchingPrinter(installed, QStringLiteral("Hom")), QString());
    EXPECT_EQ(CDLG::matchingPrinter(installed, QStringLiteral("office")), QString());
    EXPECT_EQ(CDLG::matchingPrinter({}, QStringLiteral("Office")), QString());
}

TEST_F(CdlgTest, PrintDialogGivesRangeCopiesPrinterAndDeviceSettings)
{
    // A fixed list takes the place of the machine's printers, so the result does not depend on
    // where the test runs.
    dialogs.setPrinterList([] { return QStringList{QStringLiteral("Home"), QStringLiteral("Office Laser")}; });
    // A plain QObject is enough, as the settings are read back from it as properties by name.
    QObject printer;
    CDLG::PrintDlgArgs args;
    args.Printer = &printer;
    args.Copies = 3;
    DialogRunner::PrintResult chosen;
    chosen.code = DialogRunner::Ok;
    chosen.range = DialogRunner::PrintRange::PageNumbers;
    chosen.fromPage = 2;
    chosen.toPage = 5;
    // The dialog says 4 copies, uncollated, and the device settings say 2, collated. The values
    // differ on purpose, so that the source of each result can be seen.
    chosen.copies = 4;
    chosen.collate = false;
    chosen.device = {QStringLiteral("Office Laser (2nd tray)"), 2, true, eoLandscape, epsA4, epqHigh};
    runner.answer(chosen);
    ASSERT_TRUE(dialogs.VBPrintDlg(args));
    EXPECT_EQ(runner.printRequests().first().copies, 3);
    EXPECT_EQ(args.PrintRange, eprPageNumbers);
    EXPECT_EQ(args.FromPage, 2);
    EXPECT_EQ(args.ToPage, 5);
    // Without the dialog's collate flag, copies and collation are the printer's.
    EXPECT_EQ(args.Copies, 2);
    EXPECT_TRUE(args.Collate);
    // The flags follow the dialog and not the device: PD_COLLATE stays off although args.Collate
    // has just come back true.
    EXPECT_EQ(args.flags & (PD_PAGENUMS | PD_COLLATE), PD_PAGENUMS);
    // The list's own name is stored, not the device name with its "(2nd tray)" ending.
    EXPECT_EQ(dialogs.SelectedPrinterName(), QStringLiteral("Office Laser"));
    EXPECT_EQ(printer.property("Copies"), 2);
    EXPECT_EQ(printer.property("Orientation"), eoLandscape);
    EXPECT_EQ(printer.property("PaperSize"), epsA4);
    EXPECT_EQ(printer.property("PrintQuality"), epqHigh);

    // With it, they are the dialog's; the next dialog starts on the chosen printer.
    chosen.collate = true;
    // No name in the list starts this one, so the earlier selection must survive.
    chosen.device.deviceName = QStringLiteral("Elsewhere");
    runner.answer(chosen);
    ASSERT_TRUE(dialogs.VBPrintDlg(args));
    EXPECT_EQ(runner.printRequests().last().deviceName, QStringLiteral("Office Laser"));
    EXPECT_EQ(args.Copies, 4);
    EXPECT_TRUE(args.Collate);
    EXPECT_EQ(args.flags & PD_COLLATE, PD_COLLATE);
    EXPECT_EQ(dialogs.SelectedPrinterName(), QStringLiteral("Office Laser"));

    runner.answerFailure(PDERR_NODEVICES);
    // A value of its own, to show that a failed print dialog writes nothing back to the page
    // range.
    args.FromPage = 9;
    EXPECT_FALSE(dialogs.VBPrintDlg(args));
    EXPECT_EQ(dialogs.ExtendedError(), PDERR_NODEVICES);
    EXPECT_EQ(args.FromPage, 9);
}

TEST_F(CdlgTest, PrintDialogLooksUpTheMachinesPrinters)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    DialogRunner::PrintResult chosen;
    chosen.code = DialogRunner::Ok;
    // On a machine without printers a name that matches nothing is used, and the selection must
    // then stay "before". Otherwise the first installed name is looked up in the real list.
    chosen.device.deviceName = installed.isEmpty() ? QStringLiteral("no such printer") : installed.first();
    runner.answer(chosen);
    dialogs.setSelectedPrinterName(QStringLiteral("before"));
    CDLG::PrintDlgArgs args;
    ASSERT_TRUE(dialogs.VBPrintDlg(args));
    EXPECT_EQ(dialogs.SelectedPrinterName(),
              installed.isEmpty() ? QStringLiteral("before") : CDLG::matchingPrinter(installed, installed.first()));
}

TEST_F(CdlgTest, PageSetupMarginsInTheirUnits)
{
    QObject printer;
    CDLG::PageSetupDlg2Args inches;
    // Inches go to the dialog as thousandths: 0.5 becomes 500 and 1.25 becomes 1250. Margins not
    // set are sent as 0.
    inches.LeftMargin = 0.5f;
    inches.TopMargin = 1.25f;
    inches.MinLeftMargin = 0.25f;
    inches.DisablePaper = true;
    inches.PaperSize = epsA4;
    inches.Printer = &printer;
    inches.flags = PSD_ENABLEPAGESETUPHOOK | PSD_NOWARNING;
    DialogRunner::PageSetupResult chosen;
    chosen.code = DialogRunner::Ok;
    // The order is left, top, right, bottom. On the way back the values are divided by 1000, so
    // 750 gives 0.75.
    chosen.margins = {750, 1000, 500, 250};
    chosen.device = {QString(), 1, false, eoLandscape, epsLegal, epqMedium};
    runner.answer(chosen);
    ASSERT_TRUE(dialogs.VBPageSetupDlg2(inches));
    const DialogRunner::PageSetupRequest& asked = runner.pageSetupRequests().first();
    EXPECT_EQ(asked.margins, (DialogRunner::Margins{500, 1250, 0, 0}));
    EXPECT_EQ(asked.minMargins, (DialogRunner::Margins{250, 0, 0, 0}));
    EXPECT_FALSE(asked.millimetres);
    EXPECT_FALSE(asked.paperEnabled);
    EXPECT_EQ(asked.device.paperSize, epsA4);
    // The hook bit is removed and PSD_NOWARNING kept. PSD_MINMARGINS is there because a minimum
    // margin was set; the millimetre request below has none and lacks the flag.
    EXPECT_EQ(asked.flags,
              quint32(PSD_NOWARNING | PSD_MARGINS | PSD_MINMARGINS | PSD_INTHOUSANDTHSOFINCHES | PSD_DISABLEPAPER));
    EXPECT_FLOAT_EQ(inches.LeftMargin, 0.75f);
    EXPECT_FLOAT_EQ(inches.TopMargin, 1.0f);
    EXPECT_FLOAT_EQ(inches.RightMargin, 0.5f);
    EXPECT_FLOAT_EQ(inches.BottomMargin, 0.25f);
    // DisablePaper only affects the request; the paper size in the answer is still written back.
    EXPECT_EQ(inches.PaperSize, epsLegal);
    EXPECT_EQ(inches.Orientation, eoLandscape);
    EXPECT_EQ(inches.PrintQuality, epqMedium);
    EXPECT_EQ(printer.property("PaperSize"), epsLegal);

    CDLG::PageSetupDlg2Args millimetres;
    millimetres.Units = epsuMillimeters;
    // Millimetres are sent as hundredths, so 12.5 becomes 1250. The cancel below leaves the
    // caller's 12.5 unchanged.
    millimetres.LeftMargin = 12.5f;
    runner.answerCancel();
    EXPECT_FALSE(dialogs.VBPageSetupDlg2(millimetres));
    EXPECT_TRUE(runner.pageSetupRequests().last().millimetres);
    EXPECT_EQ(runner.pageSetupRequests().last().margins.left, 1250);
    EXPECT_EQ(runner.pageSetupRequests().last().flags & PSD_MINMARGINS, 0u);
    EXPECT_FLOAT_EQ(millimetres.LeftMargin, 12.5f);

    // Whole-number margins are in the dialog's own units.
    CDLG::PageSetupDlgArgs whole;
    // No scaling takes place here in either direction: 1000 is sent as 1000, and the 750 of the
    // answer comes back as 750.
    whole.LeftMargin = 1000;
    runner.answer(chosen);
    ASSERT_TRUE(dialogs.VBPageSetupDlg(whole));
    EXPECT_EQ(runner.pageSetupRequests().last().margins.left, 1000);
    EXPECT_EQ(whole.LeftMargin, 750);
    EXPECT_EQ(whole.BottomMargin, 250);
}
