/*
 * Shows the common dialogs for files, colours, fonts, printing and page setup through DialogRunner
 * and speaks to the caller in flag bits and argument structs. Each dialog method resets the stored
 * return code and error, holds the event sink for the length of the call, turns the arguments into
 * a request and runs it. The chosen values are written back only after finish() reports success.
 * While a sink is held, DialogHook() passes dialog messages on to it. The custom colours and the
 * last matched printer stay in the object from one call to the next.
 */
#include "CDLG.h"

#include "CdlgFilter.h"
#include "EventSinkCall.h"
#include "dialogs/gui/DialogRunner.h"
#include "dialogs/gui/QtPrintDialogs.h"
#include "tabstrip/OleColor.h"
#include "tabstrip/gui/SystemColor.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QScopeGuard>

#include <cmath>

namespace
{
// Bits no dialog of the class is given: hooks and templates.
constexpr quint32 FileHookBits = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
constexpr quint32 ColorHookBits = CC_EnableHook | CC_EnableTemplate;
constexpr quint32 FontHookBits = CF_ENABLEHOOK | CF_ENABLETEMPLATE | CF_ENABLETEMPLATEHANDLE;
constexpr quint32 PrintHookBits = PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK | PD_ENABLEPRINTTEMPLATE
    | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE | PD_ENABLESETUPTEMPLATEHANDLE;
constexpr quint32 PageSetupHookBits = PSD_ENABLEPAGESETUPHOOK | PSD_ENABLEPAGESETUPTEMPLATE
    | PSD_ENABLEPAGESETUPTEMPLATEHANDLE | PSD_ENABLEPAGEPAINTHOOK;

// Hook messages and the file dialogs' notification codes.
constexpr qint32 WM_NOTIFY = 78;
constexpr qint32 WM_NCDESTROY = 130;
constexpr qint32 WM_INITDIALOG = 272;
constexpr qint32 CDN_FILEOK = -606;
constexpr qint32 CDN_FOLDERCHANGE = -603;
constexpr qint32 CDN_SELCHANGE = -602;
constexpr qint32 CDN_TYPECHANGE = -607;

// The text of a buffer up to its first NUL.
QString upToNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString fileTitle(const QString& path)
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole text; a path ending in a
    // slash gives an empty title.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The file buffer the dialog fills: one path, or with several files the
// folder followed by each name, NUL-separated and ended by two NULs.
QString fileBuffer(const QStringList& files)
{
    // The list must not be empty; runFileDialog() turns that case away first.
    if (files.size() == 1) {
        return files.first();
    }
    // /tmp/a.txt and /tmp/b.txt give "/tmp", NUL, "a.txt", NUL, "b.txt", NUL: 17 characters. The
    // folder is taken from the first file, so the files must share it.
    QString buffer = QFileInfo(files.first()).absolutePath();
    for (const QString& file : files) {
        buffer += QChar(0) + QFileInfo(file).fileName();
    }
    return buffer + QChar(0);
}

quint32 startColor(qint32 color)
{
    return SystemColor::plain(quint32(color), QApplication::palette());
}
} // namespace

// The printer list is kept as a function, so it is asked for anew at each use and a printer
// installed later is found.
CDLG::CDLG(QObject* parent)
    : QObject(parent)
    , m_printers([] { return QPrinterInfo::availablePrinterNames(); })
{
    // The Qt dialogs print and set pages up with the library's own Print Support.
    QtPrintDialogs::install();
}

void CDLG::holdEventSink(bool hook, QObject* sink)
{
    m_eventSink = hook ? sink : nullptr;
}

bool CDLG::finish(qint32 code, quint32 extendedError)
{
    m_apiReturn = code;
    // Cancelling is not an error: the return code tells it apart from Ok, while the extended error
    // stays 0. The runner's error is kept for other results only.
    m_extendedError = code != DialogRunner::Ok && code != DialogRunner::Cancelled ? qint32(extendedError) : 0;
    return code == DialogRunner::Ok;
}

void CDLG::fail(quint32 extendedError)
{
    finish(DialogRunner::Failed, extendedError);
}

// Body shared by the open and save dialogs; save picks the runner's call. dialogFlags holds the
// caller's flags with the boolean options already merged, and the request's booleans are read from
// it, so the two forms can't disagree.
template <typename Args> bool CDLG::runFileDialog(Args& args, quint32 dialogFlags, bool save)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    holdEventSink(args.Hook, args.EventSink);
    // Clears the sink on each way out, so no later message reaches an object the caller may have
    // deleted.
    const auto releaseSink = qScopeGuard([this] { m_eventSink = nullptr; });
    // Empties the caller's values after a cancelled dialog as well as after an error, so the name
    // and filter passed in don't survive. FilterIndex becomes -1.
    const auto failed = [&args] {
        args.Filename.clear();
        args.FileTitle.clear();
        args.Filter.clear();
        args.flags = 0;
        args.FilterIndex = -1;
        return false;
    };

    // The name and title go into buffers of BufferSize characters.
    if (args.Filename.size() > BufferSize || args.FileTitle.size() > BufferSize) {
        fail(FNERR_INVALIDFILENAME);
        return failed();
    }
    const QList<DialogRunner::FileFilter> filters = CdlgFilter::entries(CdlgFilter::toDialogText(args.Filter));
    DialogRunner::FileRequest request;
    request.owner = args.Owner;
    request.title = args.DlgTitle;
    request.initialFolder = args.InitDir;
    request.fileName = upToNul(args.Filename);
    request.filters = filters;
    request.filterIndex = args.FilterIndex;
    request.defaultExtension = args.DefaultExt;
    request.flags = dialogFlags;
    request.mustExist = dialogFlags & OFN_FILEMUSTEXIST;
    request.multiSelect = dialogFlags & OFN_ALLOWMULTISELECT;
    request.readOnlyShown = !(dialogFlags & OFN_HIDEREADONLY);
    request.readOnlyChecked = dialogFlags & OFN_READONLY;
    request.overwritePrompt = dialogFlags & OFN_OVERWRITEPROMPT;

    DialogRunner& runner = DialogRunner::current();
    const DialogRunner::FileResult result = save ? runner.saveFile(request) : runner.openFile(request);
    // Ok without a file would leave fileBuffer() nothing to read, so it counts as a failed dialog.
    if (result.code == DialogRunner::Ok && result.fileNames.isEmpty()) {
        fail(CDERR_DIALOGFAILURE);
        return failed();
    }
    if (!finish(result.code, result.extendedError)) {
        return failed();
    }
    const QString buffer = fileBuffer(result.fileNames);
    const QString title = result.fileNames.size() == 1 ? fileTitle(result.fileNames.first()) : QString();
    // Room for the closing NUL (two with several files) is needed too.
    if (buffer.size() >= BufferSize || title.size() >= BufferSize) {
        fail(FNERR_BUFFERTOOSMALL);
        return failed();
    }

    // These two bits report the outcome, so the caller's own values are taken out first and set
    // again from the result.
    quint32 flags = dialogFlags & ~quint32(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
    if (result.readOnlyChecked) {
        flags |= OFN_READONLY;
    }
    // The last suffix is compared without regard to case: with DefaultExt "txt", "A.TXT" leaves
    // the bit clear and "a.dat" sets it. Several files never set it.
    if (!args.DefaultExt.isEmpty() && result.fileNames.size() == 1
        && QFileInfo(result.fileNames.first()).suffix().compare(args.DefaultExt, Qt::CaseInsensitive) != 0) {
        flags |= OFN_EXTENSIONDIFFERENT;
    }
    args.Filename = upToNul(buffer);
    args.FileTitle = title;
    args.flags = qint32(flags);
    args.FilterIndex = result.filterIndex;
    args.Filter = CdlgFilter::chosenEntry(filters, result.filterIndex);
    return true;
}

bool CDLG::VBGetOpenFileName(OpenFileArgs& args)
{
    // The booleans only add bits. One already set in args.flags stays on even when its boolean is
    // false.
    quint32 flags = quint32(args.flags) & ~FileHookBits;
    flags |= args.ReadOnly ? OFN_READONLY : 0;
    flags |= args.HideReadOnly ? OFN_HIDEREADONLY : 0;
    flags |= args.MultiSelect ? OFN_ALLOWMULTISELECT : 0;
    flags |= args.FileMustExist ? OFN_FILEMUSTEXIST : 0;
    if (!runFileDialog(args, flags, false)) {
        return false;
    }
    // Read back from the flags runFileDialog() wrote; after a cancel or an error ReadOnly keeps
    // the caller's value.
    args.ReadOnly = args.flags & OFN_READONLY;
    return true;
}

bool CDLG::VBGetSaveFileName(SaveFileArgs& args)
{
    quint32 flags = (quint32(args.flags) & ~FileHookBits) | OFN_HIDEREADONLY;
    flags |= args.OverWritePrompt ? OFN_OVERWRITEPROMPT : 0;
    return runFileDialog(args, flags, true);
}

QString CDLG::VBGetFileTitle(const QString& sFIle) const
{
    // Works on the text alone and never looks at the disk: "/tmp/a.txt" gives "a.txt" and "/tmp/"
    // gives an empty title.
    const QString path = upToNul(sFIle);
    const QString title = fileTitle(path);
    // No name, a folder, wildcards, or more than the buffer holds: no title.
    if (title.isEmpty() || title == QLatin1String(".") || title == QLatin1String("..")
        || title.contains(QLatin1Char('*')) || title.contains(QLatin1Char('?')) || title.size() >= BufferSize) {
        return {};
    }
    return title;
}

void CDLG::ensureCustomColors()
{
    // Filled at first need and only once, so colours set or chosen later are not overwritten. Slot
    // i starts as system colour i in the palette of that moment.
    if (m_customColorsReady) {
        return;
    }
    for (int i = 0; i < int(m_customColors.size()); ++i) {
        m_customColors[size_t(i)] = SystemColor::plain(OleColor::system(i), QApplication::palette());
    }
    m_customColorsReady = true;
}

qint32 CDLG::CustomColor(qint16 i)
{
    if (i < 0 || i >= qint16(m_customColors.size())) {
        return -1;
    }
    ensureCustomColors();
    return qint32(m_customColors.at(size_t(i)));
}

void CDLG::setCustomColor(qint16 i, qint32 color)
{
    if (i < 0 || i >= qint16(m_customColors.size())) {
        return;
    }
    // The defaults must be in place first; otherwise the next reader would fill the table and wipe
    // out this colour.
    ensureCustomColors();
    m_customColors[size_t(i)] = quint32(color);
}

bool CDLG::VBChooseColor(ChooseColorArgs& args)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    holdEventSink(args.Hook, args.EventSink);
    const auto releaseSink = qScopeGuard([this] { m_eventSink = nullptr; });

    quint32 flags = (args.AnyColor ? CC_AnyColor : CC_SolidColor) | CC_RGBInit;
    flags |= args.FullOpen ? CC_FullOpen : 0;
    flags |= args.DisableFullOpen ? CC_PreventFullOpen : 0;
    flags &= ~ColorHookBits;
    ensureCustomColors();

    DialogRunner::ColorRequest request;
    request.owner = args.Owner;
    request.color = startColor(args.Color);
    request.customColors = m_customColors;
    request.flags = flags;
    request.anyColor = args.AnyColor;
    request.fullOpen = args.FullOpen;
    request.preventFullOpen = args.DisableFullOpen;
    const DialogRunner::ColorResult result = DialogRunner::current().chooseColor(request);
    // Taken over before the result is checked, so the custom colours the runner returns are kept
    // even after a cancel.
    m_customColors = result.customColors;
    if (!finish(result.code, result.extendedError)) {
        args.Color = -1;
        return false;
    }
    // The mask drops the top byte, so a chosen colour is never negative and can't be mistaken for
    // the -1 of a cancel.
    args.Color = qint32(result.color & 0x00FFFFFFu);
    return true;
}

bool CDLG::VBChooseFont(ChooseFontArgs& args)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    holdEventSink(args.Hook, args.EventSink);
    const auto releaseSink = qScopeGuard([this] { m_eventSink = nullptr; });

    quint32 flags = (quint32(args.flags) & ~FontHookBits) | CF_INITTOLOGFONTSTRUCT;
    if (!(flags & CF_BOTH)) {
        flags |= CF_SCREENFONTS;
    }
    if (args.MinSize != 0 || args.MaxSize != 0) {
        flags |= CF_LIMITSIZE;
    }
    // Either limit alone turns the check on: MinSize 8 with MaxSize 0 fails here, since 0 < 8,
    // before a dialog opens. A caller who wants only a minimum has to give a maximum too.
    if ((flags & CF_LIMITSIZE) && args.MaxSize < args.MinSize) {
        fail(CFERR_MAXLESSTHANMIN);
        return false;
    }
    DialogRunner::FontRequest request;
    request.owner = args.Owner;
    request.font = args.CurFont;
    request.color = startColor(args.Color);
    request.minSize = (flags & CF_LIMITSIZE) ? args.MinSize : 0;
    request.maxSize = (flags & CF_LIMITSIZE) ? args.MaxSize : 0;
    request.flags = flags;
    request.fixedPitchOnly = flags & CF_FIXEDPITCHONLY;
    request.scalableOnly = flags & CF_SCALABLEONLY;
    request.effects = flags & CF_EFFECTS;
    const DialogRunner::FontResult result = DialogRunner::current().chooseFont(request);
    // Unlike in the file and colour dialogs, a cancel leaves the arguments as they were.
    if (!finish(result.code, result.extendedError)) {
        return false;
    }
    args.CurFont = result.font;
    args.Color = qint32(result.color & 0x00FFFFFFu);
    args.flags = qint32(flags);
    return true;
}

void CDLG::setPrinterSettings(QObject* printer, qint32 copies, qint32 orientation, qint32 paperSize,
                              qint32 printQuality) const
{
    if (!printer) {
        return;
    }
    printer->setProperty("Copies", copies);
    printer->setProperty("Orientation", orientation);
    printer->setProperty("PaperSize", paperSize);
    printer->setProperty("PrintQuality", printQuality);
}

bool CDLG::VBPrintDlg(PrintDlgArgs& args)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    holdEventSink(args.Hook, args.EventSink);
    const auto releaseSink = qScopeGuard([this] { m_eventSink = nullptr; });

    quint32 flags = (quint32(args.flags) & ~PrintHookBits) | PD_RETURNDC;
    flags |= args.PrintRange == eprPageNumbers ? PD_PAGENUMS : 0;
    flags |= args.PrintRange == eprSelection ? PD_SELECTION : 0;
    flags |= args.DisablePageNumbers ? PD_NOPAGENUMS : 0;
    flags |= args.DisableSelection ? PD_NOSELECTION : 0;
    // The bit says hide, so this option works in reverse: it is set when the box is not wanted.
    flags |= args.ShowPrintToFile ? 0 : PD_HIDEPRINTTOFILE;
    flags |= args.DisablePrintToFile ? PD_DISABLEPRINTTOFILE : 0;
    flags |= args.PrintToFile ? PD_PRINTTOFILE : 0;
    flags |= args.Collate ? PD_COLLATE : 0;
    flags |= args.PreventWarning ? PD_NOWARNING : 0;

    DialogRunner::PrintRequest request;
    request.owner = args.Owner;
    request.flags = flags;
    // Page numbers win when both bits are set, for instance PD_SELECTION in args.flags together
    // with eprPageNumbers in PrintRange.
    request.range = (flags & PD_PAGENUMS) ? DialogRunner::PrintRange::PageNumbers
        : (flags & PD_SELECTION)          ? DialogRunner::PrintRange::Selection
                                          : DialogRunner::PrintRange::All;
    request.fromPage = args.FromPage;
    request.toPage = args.ToPage;
    request.copies = args.Copies;
    request.collate = flags & PD_COLLATE;
    request.pageNumbersEnabled = !(flags & PD_NOPAGENUMS);
    request.selectionEnabled = !(flags & PD_NOSELECTION);
    request.printToFileShown = !(flags & PD_HIDEPRINTTOFILE);
    request.printToFileEnabled = !(flags & PD_DISABLEPRINTTOFILE);
    request.printToFile = flags & PD_PRINTTOFILE;
    request.deviceName = m_selectedPrinterName;
    const DialogRunner::PrintResult result = DialogRunner::current().print(request);
    if (!finish(result.code, result.extendedError)) {
        return false;
    }

    // The range, collate and print-to-file bits went in as starting values; they are cleared and
    // rebuilt from the answer, while the option bits go back as sent.
    flags &= ~quint32(PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE);
    flags |= result.range == DialogRunner::PrintRange::PageNumbers ? PD_PAGENUMS : 0;
    flags |= result.range == DialogRunner::PrintRange::Selection ? PD_SELECTION : 0;
    flags |= result.collate ? PD_COLLATE : 0;
    flags |= result.printToFile ? PD_PRINTTOFILE : 0;
    args.flags = qint32(flags);
    args.hdc = 0;
    // The plain cast needs DialogRunner::PrintRange numbered like the epr constants compared
    // above.
    args.PrintRange = qint32(result.range);
    args.FromPage = result.fromPage;
    args.ToPage = result.toPage;
    args.PrintToFile = result.printToFile;
    // Copies and collation are the dialog's when it collates, else the printer's.
    if (result.collate) {
        args.Collate = true;
        args.Copies = qint16(result.copies);
    } else {
        args.Collate = result.device.collate;
        args.Copies = qint16(result.device.copies);
    }
    // Remembered only when the device matches an installed printer; the next print or page setup
    // request then names that printer. Without a match the earlier choice stays.
    const QString printer = matchingPrinter(m_printers(), result.device.deviceName);
    if (!printer.isEmpty()) {
        m_selectedPrinterName = printer;
    }
    setPrinterSettings(args.Printer, result.device.copies, result.device.orientation, result.device.paperSize,
                       result.device.printQuality);
    return true;
}

// scale is the number of dialog units in one of the caller's units. The dialog counts in
// hundredths of a millimetre or thousandths of an inch, so 25 mm at scale 100 goes in as 2500 and
// comes back as 25.
template <typename Margin> bool CDLG::runPageSetup(PageSetupArgsOf<Margin>& args, double scale)
{
    m_apiReturn = 0;
    m_extendedError = 0;
    holdEventSink(args.Hook, args.EventSink);
    const auto releaseSink = qScopeGuard([this] { m_eventSink = nullptr; });

    const bool millimetres = args.Units == epsuMillimeters;
    // Rounds instead of cutting off: 0.29 * 100 lies just below 29 in floating point, and
    // truncation would give 28.
    const auto inDialogUnits = [scale](Margin margin) {
        return qint32(std::lround(double(margin) * scale));
    };
    // Floating-point margins keep their fraction on the way back; whole-number ones are rounded.
    const auto fromDialogUnits = [scale](qint32 margin) {
        if constexpr (std::is_floating_point_v<Margin>) {
            return Margin(margin / scale);
        } else {
            return Margin(std::lround(margin / scale));
        }
    };

    DialogRunner::PageSetupRequest request;
    request.owner = args.Owner;
    request.millimetres = millimetres;
    request.margins = {inDialogUnits(args.LeftMargin), inDialogUnits(args.TopMargin), inDialogUnits(args.RightMargin),
                       inDialogUnits(args.BottomMargin)};
    request.minMargins = {inDialogUnits(args.MinLeftMargin), inDialogUnits(args.MinTopMargin),
                          inDialogUnits(args.MinRightMargin), inDialogUnits(args.MinBottomMargin)};
    quint32 flags = (quint32(args.flags) & ~PageSetupHookBits) | PSD_MARGINS;
    flags |= millimetres ? PSD_INHUNDREDTHSOFMILLIMETERS : PSD_INTHOUSANDTHSOFINCHES;
    flags |= request.minMargins == DialogRunner::Margins{} ? 0 : PSD_MINMARGINS;
    flags |= args.DisableMargins ? PSD_DISABLEMARGINS : 0;
    flags |= args.DisableOrientation ? PSD_DISABLEORIENTATION : 0;
    flags |= args.DisablePaper ? PSD_DISABLEPAPER : 0;
    flags |= args.DisablePrinter ? PSD_DISABLEPRINTER : 0;
    request.flags = flags;
    request.marginsEnabled = !args.DisableMargins;
    request.orientationEnabled = !args.DisableOrientation;
    request.paperEnabled = !args.DisablePaper;
    request.printerEnabled = !args.DisablePrinter;
    request.device.deviceName = m_selectedPrinterName;
    request.device.paperSize = args.PaperSize;
    request.device.orientation = args.Orientation;
    request.device.printQuality = args.PrintQuality;

    const DialogRunner::PageSetupResult result = DialogRunner::current().pageSetup(request);
    if (!finish(result.code, result.extendedError)) {
        return false;
    }
    args.flags = qint32(flags);
    args.LeftMargin = fromDialogUnits(result.margins.left);
    args.TopMargin = fromDialogUnits(result.margins.top);
    args.RightMargin = fromDialogUnits(result.margins.right);
    args.BottomMargin = fromDialogUnits(result.margins.bottom);
    args.PaperSize = result.device.paperSize;
    args.Orientation = result.device.orientation;
    args.PrintQuality = result.device.printQuality;
    setPrinterSettings(args.Printer, result.device.copies, result.device.orientation, result.device.paperSize,
                       result.device.printQuality);
    return true;
}

bool CDLG::VBPageSetupDlg2(PageSetupDlg2Args& args)
{
    // Margins come in full millimetres or inches, so 2 inches become 2000 dialog units.
    return runPageSetup(args, args.Units == epsuMillimeters ? 100.0 : 1000.0);
}

bool CDLG::VBPageSetupDlg(PageSetupDlgArgs& args)
{
    // Margins are already in dialog units and pass through unscaled.
    return runPageSetup(args, 1.0);
}

// Turns a dialog message into a call on the held sink. Only InitDialog and ConfirmOK have an
// answer that goes back to the dialog; for the rest the result is 0. lParam carries the
// notification code itself.
qint32 CDLG::DialogHook(qint32 hDlg, qint32 msg, qint32 wParam, qint32 lParam)
{
    Q_UNUSED(wParam)
    QObject* sink = m_eventSink;
    if (!sink) {
        return 0;
    }
    QVariant answer;
    switch (msg) {
    case WM_INITDIALOG:
        callEventSink(sink, "InitDialog", {hDlg}, &answer);
        return answer.toInt();
    case WM_NOTIFY:
        switch (lParam) {
        case CDN_TYPECHANGE:
            callEventSink(sink, "TypeChange", {hDlg});
            break;
        case CDN_FILEOK:
            // An answer left unset reads as false, so the dialog stays open then too.
            callEventSink(sink, "ConfirmOK", {}, &answer);
            // A sink that does not confirm keeps the dialog open.
            m_hookMessageResult = answer.toBool() ? 0 : 1;
            return m_hookMessageResult;
        case CDN_FOLDERCHANGE:
            callEventSink(sink, "FolderChange", {hDlg});
            break;
        case CDN_SELCHANGE:
            callEventSink(sink, "FileChange", {hDlg});
            break;
        default:
            break;
        }
        break;
    case WM_NCDESTROY:
        callEventSink(sink, "DialogClose", {});
        break;
    default:
        break;
    }
    return 0;
}

// Replaces the source of installed printer names. VBPrintDlg() calls it after each accepted
// dialog, so it has to be callable.
void CDLG::setPrinterList(PrinterList printers)
{
    m_printers = std::move(printers);
}

QString CDLG::matchingPrinter(const QStringList& installed, const QString& device)
{
    for (const QString& name : installed) {
        // A prefix is enough, so a device text with something after the installed name still
        // matches: "Office on lpt" finds "Office". An empty result means no match.
        if (device.startsWith(name)) {
            return name;
        }
    }
    return {};
}
