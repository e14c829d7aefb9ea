/*
 * Calls the dialog class by numeric identifier, as a late-bound caller would, and checks what
 * comes back. CdlgDispatch::invoke takes a positional list of variants, makes the matching call on
 * a CDLG and writes by-reference results into the same list. A scripted runner supplies the user's
 * answers and keeps the requests, so a test queues an answer, invokes, then reads the arguments,
 * the result and the request. The returned code tells whether the call could be made: a cancelled
 * dialog is still S_OK, with false in the result.
 */
#include "CdlgDispatch.h"
#include "CDLG.h"
#include "CdlgDispatchIds.h"
#include "dialogs/gui/ScriptedDialogRunner.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using Call = ControlObject::Call;
namespace Id = CdlgDispatchIds;

namespace
{
class CdlgDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override { DialogRunner::setCurrent(&runner); }
    // The runner is a fixture member, so it must stop being the current one before it is
    // destroyed.
    void TearDown() override { DialogRunner::setCurrent(nullptr); }

    // The calls of a test share result and error, so a check must come before the next call
    // overwrites them.
    qint32 invoke(qint32 id, Call call, QVariantList& args)
    {
        return CdlgDispatch::invoke(dialogs, id, call, args, result, error);
    }

    ScriptedDialogRunner runner;
    CDLG dialogs;
    QVariant result;
    QString error;
};
} // namespace

TEST_F(CdlgDispatchTest, OpenFileWritesBackWhatTheCallerPassed)
{
    // The answer picks filter 2, which is why only the All entry comes back in the filter argument
    // below.
    runner.answerFile(QStringLiteral("/tmp/bell.ico"), 2);
    // Filename, FileTitle, FileMustExist, MultiSelect, ReadOnly, HideReadOnly, Filter; the rest left off.
    QVariantList args{QString(), QString(), QVariant(), false, 0, true, QStringLiteral("Icons|*.ico|All|*.*")};
    ASSERT_EQ(invoke(Id::VBGetOpenFileName, Call::Method, args), ControlResult::S_OK) << error.toStdString();
    EXPECT_EQ(result, true);
    ASSERT_EQ(args.size(), 7);
    EXPECT_EQ(args.at(0), QStringLiteral("/tmp/bell.ico"));
    EXPECT_EQ(args.at(1), QStringLiteral("bell.ico"));
    EXPECT_EQ(args.at(4), 0); // ReadOnly false, in the caller's type
    EXPECT_EQ(args.at(6), QStringLiteral("All") + QChar(0) + QStringLiteral("*.*"));
    const DialogRunner::FileRequest& asked = runner.openRequests().first();
    EXPECT_EQ(asked.flags, quint32(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY)); // the empty FileMustExist took its default
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_EQ(asked.owner, -1);

    args = {QString(),
            QString(),
            true,
            false,
            false,
            false,
            QStringLiteral("x|*"),
            1,
            QString(),
            QString(),
            QString(),
            QStringLiteral("not a window")};
    EXPECT_EQ(invoke(Id::VBGetOpenFileName, Call::Method, args), 13);
    args = {};
    EXPECT_EQ(invoke(Id::VBGetOpenFileName, Call::Method, args), ControlResult::DISP_E_PARAMNOTOPTIONAL);
}

TEST_F(CdlgDispatchTest, ColourPrintAndProperties)
{
    runner.answerCancel();
    QVariantList args{0x00112233};
    ASSERT_EQ(invoke(Id::VBChooseColor, Call::Method, args), ControlResult::S_OK);
    EXPECT_EQ(result, false);
    EXPECT_EQ(args.at(0), -1);

    DialogRunner::PrintResult chosen;
    chosen.code = DialogRunner::Ok;
    chosen.range = DialogRunner::PrintRange::Selection;
    // Collation makes the copies come from the dialog's own count, 3, and not from the device
    // settings.
    chosen.collate = true;
    chosen.copies = 3;
    runner.answer(chosen);
    args = {0, 0, false, 1, -1, false, qint16(1)};
    ASSERT_EQ(invoke(Id::VBPrintDlg, Call::Method, args), ControlResult::S_OK) << error.toStdString();
    EXPECT_EQ(args.at(1), eprSelection);
    EXPECT_EQ(args.at(6), qint16(3));

    // A put takes the index first and the new value last; the index may be a qint16 or, as in the
    // get below, an int.
    args = {qint16(2), 0x00445566};
    ASSERT_EQ(invoke(Id::CustomColor, Call::PropertyPut, args), ControlResult::S_OK);
    args = {2};
    ASSERT_EQ(invoke(Id::CustomColor, Call::PropertyGet, args), ControlResult::S_OK);
    EXPECT_EQ(result, 0x00445566);
    // Index 16 is one past the table: the call itself succeeds and -1 is the answer.
    args = {16};
    ASSERT_EQ(invoke(Id::CustomColor, Call::PropertyGet, args), ControlResult::S_OK);
    EXPECT_EQ(result, -1);
    args = {};
    EXPECT_EQ(invoke(Id::CustomColor, Call::PropertyGet, args), ControlResult::DISP_E_PARAMNOTOPTIONAL);

    args = {QStringLiteral("Office")};
    ASSERT_EQ(invoke(Id::SelectedPrinterName, Call::PropertyPut, args), ControlResult::S_OK);
    EXPECT_EQ(dialogs.SelectedPrinterName(), QStringLiteral("Office"));
    args = {};
    // Still the 1 of the accepted print dialog; the property calls made since have not changed it.
    ASSERT_EQ(invoke(Id::APIReturn, Call::PropertyGet, args), ControlResult::S_OK);
    EXPECT_EQ(result, 1);
    args = {5};
    EXPECT_EQ(invoke(Id::APIReturn, Call::PropertyPut, args), ControlResult::DISP_E_MEMBERNOTFOUND);
    args = {};
    EXPECT_EQ(invoke(Id::VBChooseColor, Call::PropertyGet, args), ControlResult::DISP_E_MEMBERNOTFOUND);
    args = {QStringLiteral("/a/b.txt")};
    ASSERT_EQ(invoke(Id::VBGetFileTitle, Call::Method, args), ControlResult::S_OK);
    EXPECT_EQ(result, QStringLiteral("b.txt"));
}
