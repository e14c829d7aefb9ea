#include "dialogs/gui/QtDialogRunner.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
// Acts on the modal dialog of type Dialog once it is shown (the runner's exec
// blocks until then), and accepts it. A dialog that never shows fails the test;
// a dialog of another type is rejected so the test does not hang.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<Dialog*>(modal)) {
            poll->deleteLater();
            act(*dialog);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog makes accept() protected
        } else if (auto* other = qobject_cast<QDialog*>(modal)) {
            poll->deleteLater();
            ADD_FAILURE() << "another dialog: " << other->metaObject()->className();
            other->reject();
        } else if (++*tries > 250) {
            poll->deleteLater();
            ADD_FAILURE() << "no dialog was shown";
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
