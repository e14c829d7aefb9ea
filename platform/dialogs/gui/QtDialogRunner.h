#pragma once

#include "DialogRunner.h"

// The common dialogs as Qt shows them: QFileDialog, QColorDialog, QFontDialog,
// QPrintDialog and QPageSetupDialog, modal, owned by the owner window when it
// is one of this program's widgets. What the Qt dialogs cannot show (a
// read-only check box, a colour in the font dialog, disabled margin or paper
// fields) comes back as it was asked. The print and page setup dialogs are
// installed by the programs that show them (QtPrintDialogs::install); until
// then both fail with PrintDialogsMissing.
class QtDialogRunner : public DialogRunner
{
public:
    // The extended error of print and page setup without their dialogs (the
    // classic "failed during initialization").
    static constexpr quint32 PrintDialogsMissing = 0x0002;
    using PrintFunction = PrintResult (*)(const PrintRequest&);
    using PageSetupFunction = PageSetupResult (*)(const PageSetupRequest&);
    // The print and page setup dialogs; null ones take them away again.
    static void setPrintDialogs(PrintFunction print, PageSetupFunction pageSetup);

    FileResult openFile(const FileRequest& request) override;
    FileResult saveFile(const FileRequest& request) override;
    ColorResult chooseColor(const ColorRequest& request) override;
    FontResult chooseFont(const FontRequest& request) override;
    PrintResult print(const PrintRequest& request) override;
    PageSetupResult pageSetup(const PageSetupRequest& request) override;

    // The Qt name filter of a filter entry: "Images (*.ico *.bmp)"; "*.*"
    // matches every file, with or without a dot.
    static QString nameFilter(const FileFilter& filter);
};
