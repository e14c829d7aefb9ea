#pragma once

#include "CdlgConstants.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The common dialog class: open file, save file, file title, colour, font,
// print and page setup behind members whose arguments have defaults and are
// changed in place, as the dialog left them. A member returns true on OK; a
// cancelled or failed dialog returns false, and APIReturn (1 OK, 0 cancelled,
// else failed) and ExtendedError (the dialogs' error code) tell why. The
// dialogs are run by the current DialogRunner.
//
// Owners are window ids; -1 (and 0) mean no owner. Colours are 0x00BBGGRR. The
// hook and template bits of the flags are always cleared, so the dialogs run
// without a hook; an event sink given with Hook set is reachable through
// DialogHook only while its dialog is open.
class CDLG : public QObject
{
    Q_OBJECT

public:
    // The filter of the file dialogs when none is given.
    static QString defaultFilter() { return QStringLiteral("All (*.*)| *.*"); }
    // The size of the dialogs' file name and file title buffers, their NUL included.
    static constexpr int BufferSize = 260;

    struct OpenFileArgs {
        QString Filename;
        QString FileTitle;
        bool FileMustExist = true;
        bool MultiSelect = false;
        bool ReadOnly = false;
        bool HideReadOnly = false;
        QString Filter = defaultFilter();
        qint32 FilterIndex = 1;
        QString InitDir;
        QString DlgTitle;
        QString DefaultExt;
        qint64 Owner = -1;
        qint32 flags = 0;
        bool Hook = false;
        QObject* EventSink = nullptr;
    };

    struct SaveFileArgs {
        QString Filename;
        QString FileTitle;
        bool OverWritePrompt = true;
        QString Filter = defaultFilter();
        qint32 FilterIndex = 1;
        QString InitDir;
        QString DlgTitle;
        QString DefaultExt;
        qint64 Owner = -1;
        qint32 flags = 0;
        bool Hook = false;
        QObject* EventSink = nullptr;
    };

    struct ChooseColorArgs {
        qint32 Color = 0; // -1 after a cancelled or failed dialog
        bool AnyColor = true;
        bool FullOpen = false;
        bool DisableFullOpen = false;
        qint64 Owner = -1;
        qint32 flags = 0; // not used: the colour flags come from the arguments above
        bool Hook = false;
        QObject* EventSink = nullptr;
    };

    struct ChooseFontArgs {
        QFont CurFont;
        qint32 PrinterDC = -1;
        qint64 Owner = -1;
        qint32 Color = 0;
        qint32 MinSize = 0; // points; both 0: no limits
        qint32 MaxSize = 0;
        qint32 flags = 0;
        bool Hook = false;
        QObject* EventSink = nullptr;
    };

    struct PrintDlgArgs {
        qint32 hdc = 0; // there are no device contexts on this desktop: 0 after OK
        qint32 PrintRange = eprAll;
        bool DisablePageNumbers = false;
        qint32 FromPage = 1;
        qint32 ToPage = -1;
        bool DisableSelection = false;
        qint16 Copies = 1;
        bool ShowPrintToFile = false;
        bool DisablePrintToFile = true;
        bool PrintToFile = false;
        bool Collate = false;
        bool PreventWarning = false;
        qint64 Owner = 0;
        QObject* Printer = nullptr; // gets "Copies", "Orientation", "PaperSize" and "PrintQuality" after OK
        qint32 flags = 0;
        bool Hook = false;
        QObject* EventSink = nullptr;
    };

    // Page setup arguments; Margin is float (VBPageSetupDlg2: margins in inches
    // or millimetres, by Units) or qint32 (VBPageSetupDlg: margins in the
    // dialog's own units, thousandths of an inch or hundredths of a millimetre).
    template <typename Margin> struct PageSetupArgsOf {
        qint64 Owner = 0;
        bool DisableMargins = false;
        bool DisableOrientation = false;
        bool DisablePaper = false;
        bool DisablePrinter = false;
        Margin LeftMargin = 0;
        Margin MinLeftMargin = 0;
        Margin RightMargin = 0;
        Margin MinRightMargin = 0;
        Margin TopMargin = 0;
        Margin MinTopMargin = 0;
        Margin BottomMargin = 0;
        Margin MinBottomMargin = 0;
        qint32 PaperSize = epsLetter;
        qint32 Orientation = eoPortrait;
        qint32 PrintQuality = epqDraft;
        qint32 Units = epsuInches;
        QObject* Printer = nullptr;
        qint32 flags = 0;
        bool Hook = false;
        QObject* EventSink = nullptr;
    };
    using PageSetupDlg2Args = PageSetupArgsOf<float>;
    using PageSetupDlgArgs = PageSetupArgsOf<qint32>;

    explicit CDLG(QObject* parent = nullptr);

    bool VBGetOpenFileName(OpenFileArgs& args);
    bool VBGetSaveFileName(SaveFileArgs& args);
    // The file name part of a path ("" for a path that names no file).
    QString VBGetFileTitle(const QString& sFIle) const;
    bool VBChooseColor(ChooseColorArgs& args);
    bool VBChooseFont(ChooseFontArgs& args);
    bool VBPrintDlg(PrintDlgArgs& args);
    bool VBPageSetupDlg2(PageSetupDlg2Args& args);
    bool VBPageSetupDlg(PageSetupDlgArgs& args);

    // Custom colour i (0 to 15) of the colour dialog; the table starts as the
    // system colours 0 to 15. Another index reads -1 and is not written.
    qint32 CustomColor(qint16 i);
    void setCustomColor(qint16 i, qint32 color);

    // The dialogs' hook procedure: messages 272 (initialisation), 78 (a
    // notification; lParam carries its code) and 130 (destroyed) reach the
    // event sink's InitDialog, TypeChange, ConfirmOK, FolderChange, FileChange
    // and DialogClose by name. Returns the value for the dialog.
    qint32 DialogHook(qint32 hDlg, qint32 msg, qint32 wParam, qint32 lParam);
    // The message result DialogHook last stored for the dialog (1: keep it open).
    qint32 hookMessageResult() const { return m_hookMessageResult; }

    qint32 APIReturn() const { return m_apiReturn; }
    qint32 ExtendedError() const { return m_extendedError; }
    QString SelectedPrinterName() const { return m_selectedPrinterName; }
    void setSelectedPrinterName(const QString& name) { m_selectedPrinterName = name; }

    // The installed printers' names; by default the system's print queues.
    using PrinterList = std::function<QStringList()>;
    void setPrinterList(PrinterList printers);
    // The first installed printer whose name equals the start of device, or "".
    static QString matchingPrinter(const QStringList& installed, const QString& device);

private:
    template <typename Args> bool runFileDialog(Args& args, quint32 dialogFlags, bool save);
    template <typename Margin> bool runPageSetup(PageSetupArgsOf<Margin>& args, double scale);
    // Holds the sink for the time of one dialog call when Hook is set.
    void holdEventSink(bool hook, QObject* sink);
    void ensureCustomColors();
    // Stores a dialog's result code and extended error; true for OK.
    bool finish(qint32 code, quint32 extendedError);
    void fail(quint32 extendedError);
    void setPrinterSettings(QObject* printer, qint32 copies, qint32 orientation, qint32 paperSize,
                            qint32 printQuality) const;

    qint32 m_apiReturn = 0;
    qint32 m_extendedError = 0;
    std::array<quint32, 16> m_customColors{};
    bool m_customColorsReady = false;
    QPointer<QObject> m_eventSink;
    qint32 m_hookMessageResult = 0;
    QString m_selectedPrinterName;
    PrinterList m_printers;
};
