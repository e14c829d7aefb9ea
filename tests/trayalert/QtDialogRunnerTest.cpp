#include "dialogs/gui/QtDialogRunner.h"
#include "dialogs/gui/QtPrintDialogs.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Acts on the modal dialog of type Dialog once it is shown (the runner's exec
// blocks until then), and accepts it. Watches until the dialog has gone, so
// nothing can leave the test waiting: a dialog that never shows, another
// dialog (a message box the accepted dialog put up), or a dialog that stays
// after accept() fails the test and is closed.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> act)
{
    struct State {
        int tries = 0;
        bool acted = false;
        QPointer<QDialog> dialog;
    };
    auto* poll = new QTimer;
    auto state = std::make_shared<State>();
    QObject::connect(poll, &QTimer::timeout, [poll, state, act] {
        QWidget* modal = QApplication::activeModalWidget();
        ++state->tries;
        if (!state->acted) {
            if (auto* dialog = qobject_cast<Dialog*>(modal)) {
                state->acted = true;
                state->dialog = dialog;
                act(*dialog);
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog makes accept() protected
                return;
            }
        }
        if (state->acted && (!state->dialog || !state->dialog->isVisible())) {
            poll->deleteLater(); // the dialog has gone: later dialogs belong to others
            return;
        }
        auto* other = qobject_cast<QDialog*>(modal);
        if (other && other == state->dialog) {
            if (state->tries > 250) {
                ADD_FAILURE() << "the dialog stayed after it was accepted";
                other->reject();
            }
            return;
        }
        if (other) {
            ADD_FAILURE() << "another dialog: " << other->metaObject()->className() << " "
                          << other->windowTitle().toStdString();
            other->reject();
            return;
        }
        if (state->acted || state->tries > 250) {
            if (!state->acted) {
                ADD_FAILURE() << "no dialog was shown";
            }
            poll->deleteLater();
        }
    });
    poll->start(20);
}

quint32 bgr(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
} // namespace

TEST(QtDialogRunner, ColourDialogTakesAndGivesColours)
{
    DialogRunner::ColorRequest request;
    request.color = 0x00336699; // red 0x99, green 0x66, blue 0x33
    for (quint32 i = 0; i < 16; ++i) {
        request.customColors[i] = 0x00010101 * i;
    }
    QColor shown;
    QColor customShown;
    whenShown<QColorDialog>([&](QColorDialog& dialog) {
        shown = dialog.currentColor();
        customShown = QColorDialog::customColor(4);
        dialog.setCurrentColor(QColor(10, 20, 30));
        QColorDialog::setCustomColor(9, QColor(200, 100, 50));
    });
    const DialogRunner::ColorResult result = QtDialogRunner().chooseColor(request);
    EXPECT_EQ(shown, QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(bgr(customShown), 0x00040404u);
    ASSERT_EQ(result.code, DialogRunner::Ok);
    EXPECT_EQ(result.color, 0x001E140Au);
    EXPECT_EQ(result.customColors.at(4), 0x00040404u);
    EXPECT_EQ(result.customColors.at(9), 0x003264C8u);
}

TEST(QtDialogRunner, FileDialogTakesAndGivesFileAndFilter)
{
    TestFolder folder;
    for (const char* name : {"bell.ico", "notes.txt"}) {
        QFile file(folder.file(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    DialogRunner::FileRequest request;
    request.title = QStringLiteral("Pick an icon");
    request.initialFolder = folder.path();
    request.filters = {{QStringLiteral("Icons"), QStringLiteral("*.ico; *.bmp")},
                       {QStringLiteral("All (*.*)"), QStringLiteral(" *.*")}};
    request.filterIndex = 2;
    request.mustExist = true;
    QString title;
    QStringList filters;
    QString selectedFilter;
    QString folderShown;
    QFileDialog::FileMode mode = QFileDialog::Directory;
    whenShown<QFileDialog>([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        selectedFilter = dialog.selectedNameFilter();
        folderShown = dialog.directory().absolutePath();
        mode = dialog.fileMode();
        dialog.selectNameFilter(filters.value(0));
        // selectFile leaves the name box alone while it has the focus (the
        // user may be typing), and the file list may not be read yet.
        if (QWidget* focused = dialog.focusWidget()) {
            focused->clearFocus();
        }
        dialog.selectFile(folder.file(QStringLiteral("bell.ico")));
    });
    const DialogRunner::FileResult result = QtDialogRunner().openFile(request);
    EXPECT_EQ(title, QStringLiteral("Pick an icon"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Icons (*.ico *.bmp)"), QStringLiteral("All (*.*) (*)")}));
    EXPECT_EQ(selectedFilter, QStringLiteral("All (*.*) (*)"));
    EXPECT_EQ(QDir(folderShown), QDir(folder.path()));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    ASSERT_EQ(result.code, DialogRunner::Ok);
    EXPECT_EQ(result.fileNames, QStringList{QFileInfo(folder.file(QStringLiteral("bell.ico"))).absoluteFilePath()});
    EXPECT_EQ(result.filterIndex, 1);
}

TEST(QtDialogRunner, PrintAndPageSetupComeWithTheirInstalledDialogs)
{
    // Without Print Support's dialogs (a program that does not link them) both
    // fail, and hand back what they were asked.
    QtDialogRunner::setPrintDialogs(nullptr, nullptr);
    DialogRunner::PrintRequest print;
    print.range = DialogRunner::PrintRange::PageNumbers;
    print.fromPage = 2;
    print.toPage = 5;
    const DialogRunner::PrintResult printed = QtDialogRunner().print(print);
    EXPECT_EQ(printed.code, DialogRunner::Failed);
    EXPECT_EQ(printed.extendedError, QtDialogRunner::PrintDialogsMissing);
    EXPECT_EQ(printed.range, DialogRunner::PrintRange::PageNumbers);
    EXPECT_EQ(printed.fromPage, 2);
    EXPECT_EQ(printed.toPage, 5);
    DialogRunner::PageSetupRequest page;
    page.margins = DialogRunner::Margins{1000, 750, 1000, 750};
    const DialogRunner::PageSetupResult missing = QtDialogRunner().pageSetup(page);
    EXPECT_EQ(missing.code, DialogRunner::Failed);
    EXPECT_EQ(missing.extendedError, QtDialogRunner::PrintDialogsMissing);
    EXPECT_EQ(missing.margins, page.margins);

    // Installed, the page setup dialog is shown and its answer taken.
    QtPrintDialogs::install();
    bool shown = false;
    whenShown<QPageSetupDialog>([&shown](QPageSetupDialog&) { shown = true; });
    const DialogRunner::PageSetupResult set = QtDialogRunner().pageSetup(page);
    EXPECT_TRUE(shown);
    EXPECT_EQ(set.code, DialogRunner::Ok);
}
