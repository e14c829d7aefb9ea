#include "QtDialogRunner.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

namespace
{
QWidget* ownerWidget(qint64 owner)
{
    if (owner == -1 || owner == 0) {
        return nullptr;
    }
    return QWidget::find(WId(owner));
}

QColor toQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

quint32 fromQColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

DialogRunner::FileResult runFileDialog(const DialogRunner::FileRequest& request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(ownerWidget(request.owner), request.title, request.initialFolder);
    dialog.setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    } else if (request.multiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    QStringList filters;
    for (const DialogRunner::FileFilter& filter : request.filters) {
        filters.append(QtDialogRunner::nameFilter(filter));
    }
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
    }
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }

    DialogRunner::FileResult result;
    result.filterIndex = request.filterIndex;
    result.readOnlyChecked = request.readOnlyChecked;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = DialogRunner::Ok;
    result.fileNames = dialog.selectedFiles();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) {
        result.filterIndex = qint32(chosen + 1);
    }
    return result;
}

// The classic paper number of a page size, or 256 (a size of the user's own).
qint32 paperNumber(const QPageSize& size)
{
    const int number = QPageSize::windowsId(size.id());
    return number > 0 ? number : 256;
}

DialogRunner::DeviceSettings deviceSettings(const QPrinter& printer)
{
    DialogRunner::DeviceSettings out;
    out.deviceName = printer.printerName();
    out.copies = printer.copyCount();
    out.collate = printer.collateCopies();
    out.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    out.paperSize = paperNumber(printer.pageLayout().pageSize());
    out.printQuality = printer.resolution();
    return out;
}

void applyDevice(QPrinter& printer, const DialogRunner::DeviceSettings& device)
{
    if (!device.deviceName.isEmpty()) {
        printer.setPrinterName(device.deviceName);
    }
    const QPageSize::PageSizeId size = QPageSize::id(device.paperSize);
    if (size != QPageSize::Custom) {
        printer.setPageSize(QPageSize(size));
    }
    printer.setPageOrientation(device.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}
} // namespace

QString QtDialogRunner::nameFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& pattern : filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) {
            patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
    }
    if (patterns.isEmpty()) {
        patterns.append(QStringLiteral("*"));
    }
    return QStringLiteral("%1 (%2)").arg(filter.description, patterns.join(QLatin1Char(' ')));
}

DialogRunner::FileResult QtDialogRunner::openFile(const FileRequest& request)
{
    return runFileDialog(request, QFileDialog::AcceptOpen);
}

DialogRunner::FileResult QtDialogRunner::saveFile(const FileRequest& request)
{
    return runFileDialog(request, QFileDialog::AcceptSave);
}

DialogRunner::ColorResult QtDialogRunner::chooseColor(const ColorRequest& request)
{
    for (int i = 0; i < int(request.customColors.size()); ++i) {
        QColorDialog::setCustomColor(i, toQColor(request.customColors.at(size_t(i))));
    }
    QColorDialog dialog(toQColor(request.color), ownerWidget(request.owner));
    ColorResult result;
    if (dialog.exec() == QDialog::Accepted) {
        result.code = Ok;
        result.color = fromQColor(dialog.selectedColor());
    }
    // Custom colours added in the dialog stay, whether it was accepted or not.
    for (int i = 0; i < int(result.customColors.size()); ++i) {
        result.customColors[size_t(i)] = fromQColor(QColorDialog::customColor(i));
    }
    return result;
}

DialogRunner::FontResult QtDialogRunner::chooseFont(const FontRequest& request)
{
    QFontDialog dialog(request.font, ownerWidget(request.owner));
    dialog.setOption(QFontDialog::MonospacedFonts, request.fixedPitchOnly);
    dialog.setOption(QFontDialog::ScalableFonts, request.scalableOnly);
    FontResult result;
    result.color = request.color;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = Ok;
    result.font = dialog.selectedFont();
    if (request.minSize > 0 || request.maxSize > 0) {
        const qreal lowest = request.minSize > 0 ? request.minSize : 1;
        const qreal highest = request.maxSize > 0 ? request.maxSize : 1638;
        result.font.setPointSizeF(qBound(lowest, result.font.pointSizeF(), qMax(lowest, highest)));
    }
    return result;
}

DialogRunner::PrintResult QtDialogRunner::print(const PrintRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!request.deviceName.isEmpty()) {
        printer.setPrinterName(request.deviceName);
    }
    printer.setCopyCount(qMax(1, request.copies));
    printer.setCollateCopies(request.collate);
    QPrintDialog dialog(&printer, ownerWidget(request.owner));
    QAbstractPrintDialog::PrintDialogOptions options
        = QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    options.setFlag(QAbstractPrintDialog::PrintToFile, request.printToFileShown && request.printToFileEnabled);
    options.setFlag(QAbstractPrintDialog::PrintSelection, request.selectionEnabled);
    options.setFlag(QAbstractPrintDialog::PrintPageRange, request.pageNumbersEnabled);
    dialog.setOptions(options);
    const qint32 last = request.toPage > 0 ? request.toPage : 0;
    dialog.setMinMax(1, qMax(9999, last));
    if (request.range == PrintRange::PageNumbers && request.fromPage > 0) {
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
        printer.setFromTo(request.fromPage, qMax(request.fromPage, last));
    } else if (request.range == PrintRange::Selection) {
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    }

    PrintResult result;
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

DialogRunner::PageSetupResult QtDialogRunner::pageSetup(const PageSetupRequest& request)
{
    QPrinter printer(QPrinter::HighResolution);
    applyDevice(printer, request.device);
    const QPageLayout::Unit unit = request.millimetres ? QPageLayout::Millimeter : QPageLayout::Inch;
    const double scale = request.millimetres ? 100.0 : 1000.0;
    const auto toMargins = [scale](const Margins& m) {
        return QMarginsF(m.left / scale, m.top / scale, m.right / scale, m.bottom / scale);
    };
    QPageLayout layout = printer.pageLayout();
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
    result.margins = Margins{qRound(margins.left() * scale), qRound(margins.top() * scale),
                             qRound(margins.right() * scale), qRound(margins.bottom() * scale)};
    result.device = deviceSettings(printer);
    result.device.printQuality = request.device.printQuality;
    return result;
}
