/*
 * Checks how messages given to CDLG::DialogHook become calls on an event sink. The scripted runner
 * executes a callback while a dialog is open, and the callback feeds messages to the hook.
 * RecordingSink logs its slot calls, so the exact order can be compared with the messages sent. A
 * sink is used when the arguments carry both Hook and EventSink, and it is dropped once that
 * dialog call returns.
 */
#include "CDLG.h"
#include "dialogs/gui/ScriptedDialogRunner.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace
{
// An event sink that records what the dialog hook called on it.
class RecordingSink : public QObject
{
    Q_OBJECT

public:
    QStringList calls;
    bool confirm = true;

public Q_SLOTS:
    int InitDialog(int hDlg)
    {
        calls.append(QStringLiteral("InitDialog %1").arg(hDlg));
        return 5;
    }
    void TypeChange(int hDlg) { calls.append(QStringLiteral("TypeChange %1").arg(hDlg)); }
    bool ConfirmOK()
    {
        calls.append(QStringLiteral("ConfirmOK"));
        return confirm;
    }
    // The slots take int, qint64, QVariant or nothing, so a call by name must fit the handle to
    // each signature.
    void FolderChange(qint64 hDlg) { calls.append(QStringLiteral("FolderChange %1").arg(hDlg)); }
    void FileChange(const QVariant& hDlg) { calls.append(QStringLiteral("FileChange %1").arg(hDlg.toInt())); }
    void DialogClose() { calls.append(QStringLiteral("DialogClose")); }
};

constexpr qint32 Dlg = 0x1234;

// The fields start at -1, so an answer of 0 from the hook can be told from a callback that never
// ran.
struct Hooked {
    qint32 init = -1;
    qint32 refused = -1;
    qint32 refusedResult = -1;
    qint32 confirmed = -1;
    qint32 confirmedResult = -1;
};
} // namespace

// The hook reaches the sink by name while a dialog that was given it is open.
TEST(CdlgDialogHook, ReachesTheSinkWhileItsDialogIsOpen)
{
    ScriptedDialogRunner runner;
    DialogRunner::setCurrent(&runner);
    CDLG dialogs;
    RecordingSink sink;
    Hooked seen;
    runner.setWhileOpen([&] {
        // Message 272 reaches InitDialog, and the slot's 5 becomes the hook's own return value.
        seen.init = dialogs.DialogHook(Dlg, 272, 0, 0);
        dialogs.DialogHook(Dlg, 78, 0, -607);
        // A false from ConfirmOK gives 1 both as return value and as message result; true gives 0
        // for both.
        sink.confirm = false;
        seen.refused = dialogs.DialogHook(Dlg, 78, 0, -606);
        seen.refusedResult = dialogs.hookMessageResult();
        sink.confirm = true;
        seen.confirmed = dialogs.DialogHook(Dlg, 78, 0, -606);
        seen.confirmedResult = dialogs.hookMessageResult();
        dialogs.DialogHook(Dlg, 78, 0, -603);
        dialogs.DialogHook(Dlg, 78, 0, -602);
        dialogs.DialogHook(Dlg, 78, 0, -601); // a notification the hook does not pass on
        dialogs.DialogHook(Dlg, 15, 0, 0); // nor another message
        dialogs.DialogHook(Dlg, 130, 0, 0);
    });
    CDLG::OpenFileArgs args;
    args.Hook = true;
    args.EventSink = &sink;
    args.flags = OFN_ENABLEHOOK;
    dialogs.VBGetOpenFileName(args);
    DialogRunner::setCurrent(nullptr);

    // The caller's OFN_ENABLEHOOK is taken out before the request reaches the runner, though the
    // sink is in use.
    EXPECT_EQ(runner.openRequests().first().flags & OFN_ENABLEHOOK, 0u);
    EXPECT_EQ(seen.init, 5);
    EXPECT_EQ(seen.refused, 1);
    EXPECT_EQ(seen.refusedResult, 1);
    EXPECT_EQ(seen.confirmed, 0);
    EXPECT_EQ(seen.confirmedResult, 0);
    const QStringList expected{QStringLiteral("InitDialog 4660"),   QStringLiteral("TypeChange 4660"),
                               QStringLiteral("ConfirmOK"),         QStringLiteral("ConfirmOK"),
                               QStringLiteral("FolderChange 4660"), QStringLiteral("FileChange 4660"),
                               QStringLiteral("DialogClose")};
    EXPECT_EQ(sink.calls, expected);

    // The sink is let go when the dialog call ends.
    sink.calls.clear();
    EXPECT_EQ(dialogs.DialogHook(Dlg, 272, 0, 0), 0);
    EXPECT_TRUE(sink.calls.isEmpty());
}

TEST(CdlgDialogHook, NoSinkWithoutHookAndNoneForOtherDialogs)
{
    ScriptedDialogRunner runner;
    DialogRunner::setCurrent(&runner);
    CDLG dialogs;
    RecordingSink sink;
    qint32 init = -1;
    runner.setWhileOpen([&] { init = dialogs.DialogHook(Dlg, 272, 0, 0); });
    CDLG::ChooseColorArgs color;
    // The sink is set but Hook is left at its default, so the sink must stay silent.
    color.EventSink = &sink;
    dialogs.VBChooseColor(color);
    EXPECT_EQ(init, 0);
    EXPECT_TRUE(sink.calls.isEmpty());

    // A sink without the members is no failure.
    QObject plain;
    CDLG::ChooseFontArgs font;
    font.Hook = true;
    font.EventSink = &plain;
    runner.setWhileOpen([&] {
        init = dialogs.DialogHook(Dlg, 272, 0, 0);
        // Message 130 would call DialogClose; a slot the sink does not have is passed over.
        dialogs.DialogHook(Dlg, 130, 0, 0);
    });
    dialogs.VBChooseFont(font);
    EXPECT_EQ(init, 0);
    DialogRunner::setCurrent(nullptr);
}

#include "CdlgHookTest.moc"
