/*
 * Answers the dialog requests with Qt's modal dialogs, translating plain request data into widget
 * settings and the user's choice back into a result. Opening and saving share runFileDialog().
 * Printing and page setup are forwarded to functions registered through setPrintDialogs(); until
 * those are set, both answer with a failure code. Results start out as Cancelled, and the Qt
 * dialogs change that to Ok only on acceptance.
 */
#include "QtDialogRunner.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QWidget>

namespace
{
// An id that belongs to no widget of this program also gives null, and the dialog then opens
// without a parent.
QWidget* ownerWidget(qint64 owner)
{
    if (owner == -1 || owner == 0) {
        return nullptr;
    }
    return QWidget::find(WId(owner));
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255. The top byte is
// ignored.
QColor toQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// The reverse of toQColor(); alpha is dropped and the top byte is 0.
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
        // The option is phrased the other way round from the request: Qt asks before overwriting
        // unless told not to.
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
        // The request counts from 1 and the list from 0. An index outside the list leaves the
        // dialog on its own starting filter.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        }
    }
    dialog.setDefaultSuffix(request.defaultExtension);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }

    DialogRunner::FileResult result;
    // Set before the dialog runs, so a cancelled dialog still reports the requested filter and
    // read-only state.
    result.filterIndex = request.filterIndex;
    result.readOnlyChecked = request.readOnlyChecked;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = DialogRunner::Ok;
    result.fileNames = dialog.selectedFiles();
    // The filter is found again by its text, so of two identical filters the first one's index is
    // reported. Without a match, as when no filters were given, the requested index stays.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) {
        result.filterIndex = qint32(chosen + 1);
    }
    return result;
}

} // namespace

QString QtDialogRunner::nameFilter(const FileFilter& filter)
{
    QStringList patterns;
    for (const QString& pattern : filter.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = pattern.trimmed();
        if (!trimmed.isEmpty()) {
            // In Qt's matching "*.*" would miss names without a dot, so it is turned into "*".
            patterns.append(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
    }
    // Blank patterns, such as ";;", fall back to showing every file.
    if (patterns.isEmpty()) {
        patterns.append(QStringLiteral("*"));
    }
    // Both values go in through one arg() call, so a "%2" inside the description is not taken for
    // a placeholder.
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
    // Qt keeps custom colours for the whole program, not per dialog, so they are loaded before the
    // dialog is built and read back after it closes.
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
    // The font dialog offers no colour choice, so the requested colour is passed through.
    result.color = request.color;
    if (dialog.exec() != QDialog::Accepted) {
        return result;
    }
    result.code = Ok;
    result.font = dialog.selectedFont();
    // The size limits are applied after the choice, not inside the dialog. With 8 to 12 a chosen
    // 20 becomes 12; with only a minimum of 10 the range is 10 to 1638, and 8 becomes 10.
    if (request.minSize > 0 || request.maxSize > 0) {
        const qreal lowest = request.minSize > 0 ? request.minSize : 1;
        const qreal highest = request.maxSize > 0 ? request.maxSize : 1638;
        // qBound() needs its lower limit not to exceed the upper one, so a request for 20 to 10 is
        // treated as 20 to 20.
        result.font.setPointSizeF(qBound(lowest, result.font.pointSizeF(), qMax(lowest, highest)));
    }
    return result;
}

namespace
{
// Empty until setPrintDialogs() is called. Keeping it inside a function means it is initialised on
// first use.
QtDialogRunner::PrintFunction& printFunction()
{
    static QtDialogRunner::PrintFunction function = nullptr;
    return function;
}

QtDialogRunner::PageSetupFunction& pageSetupFunction()
{
    static QtDialogRunner::PageSetupFunction function = nullptr;
    return function;
}
} // namespace

// Replaces both functions together; passing null for one brings back that dialog's
// PrintDialogsMissing failure.
void QtDialogRunner::setPrintDialogs(PrintFunction print, PageSetupFunction pageSetup)
{
    printFunction() = print;
    pageSetupFunction() = pageSetup;
}

DialogRunner::PrintResult QtDialogRunner::print(const PrintRequest& request)
{
    if (printFunction()) {
        return printFunction()(request);
    }
    PrintResult result;
    result.code = Failed;
    result.extendedError = PrintDialogsMissing;
    // The failure repeats the requested range and pages; copies, collation and device keep their
    // defaults.
    result.range = request.range;
    result.fromPage = request.fromPage;
    result.toPage = request.toPage;
    return result;
}

DialogRunner::PageSetupResult QtDialogRunner::pageSetup(const PageSetupRequest& request)
{
    if (pageSetupFunction()) {
        return pageSetupFunction()(request);
    }
    PageSetupResult result;
    result.code = Failed;
    result.extendedError = PrintDialogsMissing;
    // The caller's margins and device come back unchanged with the failure.
    result.margins = request.margins;
    result.device = request.device;
    return result;
}
