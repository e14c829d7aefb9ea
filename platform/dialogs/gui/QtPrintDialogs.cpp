/*
 * Runs Qt's print and page setup dialogs on a QPrinter built afresh for each call. The request is
 * copied into that printer, the dialog edits it, and the result is read back from it, so nothing
 * is kept between calls. Paper, orientation and margins are translated in both directions between
 * the classic numbers of DialogRunner and Qt's own types. QtDialogRunner reaches the two functions
 * through the pointers that install() hands over.
 */
#include "QtPrintDialogs.h"

#include "QtDialogRunner.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace
{
using PrintRange = DialogRunner::PrintRange;
using PrintResult = DialogRunner::PrintResult;
using PageSetupResult = DialogRunner::PageSetupResult;
using Margins = DialogRunner::Margins;
constexpr qint32 Ok = DialogRunner::Ok;

// Both 0 and -1 mean no owner. QWidget::find() gives null for a window that is no widget of this
// process, and the dialog then simply has no parent.
QWidget* ownerWidget(qint64 owner)
{
    if (owner == -1 || owner == 0) {
        return nullptr;
    }
    return QWidget::find(WId(owner));
}

// The classic paper number of a page size, or 256 (a size of the user's own).
qint32 paperNumber(const QPageSize& size)
{
    // A4 gives 9, for example; a size without a Windows number gives 0 and so becomes 256.
    const int number = QPageSize::windowsId(size.id());
    return number > 0 ? number : 256;
}

DialogRunner::DeviceSettings deviceSettings(const QPrinter& printer)
{
    DialogRunner::DeviceSettings out;
    out.deviceName = printer.printerName();
    out.copies = printer.copyCount();
    out.collate = printer.collateCopies();
    // The classic orientation numbers: 1 is portrait, 2 is landscape. applyDevice() reads them the
    // same way.
    out.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    out.paperSize = paperNumber(printer.pageLayout().pageSize());
    out.printQuality = printer.resolution();
    return out;
}

void applyDevice(QPrinter& printer, const DialogRunner::DeviceSettings& device)
{
    // An empty name must not reach setPrinterName(), which would switch the printer to PDF output.
    if (!device.deviceName.isEmpty()) {
        printer.setPrinterName(device.deviceName);
    }
    // A number Qt does not know, including the 256 that paperNumber() gives, comes back as Custom;
    // the printer then keeps its own page size.
    const QPageSize::PageSizeId size = QPageSize::id(device.paperSize);
    if (size != QPageSize::Custom) {
        printer.setPageSize(QPageSize(size));
    }
    printer.setPageOrientation(device.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}
} // namespace

void QtPrintDialogs::install()
{
    QtDialogRunner::setPrintDialogs(&QtPrintDialogs::print, &QtPrintDialogs::pageSetup);
}

DialogRunner::PrintResult QtPrintDialogs::print(const DialogRunner::PrintRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!request.deviceName.isEmpty()) {
        printer.setPrinterName(request.deviceName);
    }
    printer.setCopyCount(qMax(1, request.copies));
    printer.setCollateCopies(request.collate);
    QPrintDialog dialog(&printer, ownerWidget(request.owner));
    // Replaces the dialog's whole option set, so what is not named here is not offered.
    QAbstractPrintDialog::PrintDialogOptions options
        = QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    // Qt has one switch for print to file, so a box that would be shown but disabled is left out.
    options.setFlag(QAbstractPrintDialog::PrintToFile, request.printToFileShown && request.printToFileEnabled);
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.selectionEnabled);
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.pageNumbersEnabled);
    dialog.setOptions(options);
    const qint32 last = request.toPage > 0 ? request.toPage : 0;
    // The upper limit stretches to the page asked for: 20 leaves it at 9999, 12000 raises it to
    // 12000.
    dialog.setMinMax(1, qMax(9999, last));
    // setFromTo() needs an end no smaller than the start, so a request for 5 to 3 becomes 5 to 5.
    // Without a first page the dialog keeps its default range.
    if (request.range == PrintRange::PageNumbers && request.fromPage > 0) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        printer.setFromTo(request.fromPage, qMax(request.fromPage, last));
    } else if (request.range == PrintRange::Selection) {
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    }

    PrintResult result;
    // Filled in before the dialog runs, so a cancelled one gives back the range as it was asked.
    result.range = request.range;
    result.fromPage = request.fromPage;
    result.toPage = request.toPage;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = Ok;
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::PageRange:
        result.range = PrintRange::PageNumbers;
        result.fromPage = printer.fromPage();
        result.toPage = printer.toPage();
        break;
    case QAbstractPrintDialog::Selection:
        result.range = PrintRange::Selection;
        break;
    // The current page is not among the options set above, so it shares the answer for all pages.
    // The page numbers stay as requested here.
    case QAbstractPrintDialog::AllPages:
    case QAbstractPrintDialog::CurrentPage:
        result.range = PrintRange::All;
        break;
    }
    result.copies = printer.copyCount();
    result.collate = printer.collateCopies();
    result.printToFile = !printer.outputFileName().isEmpty();
    result.device = deviceSettings(printer);
    return result;
}

DialogRunner::PageSetupResult QtPrintDialogs::pageSetup(const DialogRunner::PageSetupRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    applyDevice(printer, request.device);
    const QPageLayout::Unit unit = request.millimetres ? QPageLayout::Millimeter : QPageLayout::Inch;
    // Margins are whole hundredths of a millimetre or thousandths of an inch: 2540 becomes 25.4
    // mm, 1000 becomes 1 inch.
    const double scale = request.millimetres ? 100.0 : 1000.0;
    const auto toMargins = [scale](const Margins& m) {
        return QMarginsF(m.left / scale, m.top / scale, m.right / scale, m.bottom / scale);
    };
    QPageLayout layout = printer.pageLayout();
    // The unit comes first because the margins that follow are read in it, and the minimums come
    // before the margins because setMargins() checks against them.
    layout.setUnits(unit);
    layout.setMinimumMargins(toMargins(request.minMargins));
    layout.setMargins(toMargins(request.margins));
    printer.setPageLayout(layout);

    QPageSetupDialog dialog(&printer, ownerWidget(request.owner));
    PageSetupResult result;
    result.margins = request.margins;
    result.device = request.device;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = Ok;
    const QMarginsF margins = printer.pageLayout().margins(unit);
    // Rounded, not cut off, so that a product a hair under 2540 still returns as 2540.
    result.margins = Margins{qRound(margins.left() * scale), qRound(margins.top() * scale),
                             qRound(margins.right() * scale), qRound(margins.bottom() * scale)};
    result.device = deviceSettings(printer);
    // deviceSettings() reports the resolution of this temporary printer, which the user never
    // chose, so the requested quality is put back.
    result.device.printQuality = request.device.printQuality;
    return result;
}
