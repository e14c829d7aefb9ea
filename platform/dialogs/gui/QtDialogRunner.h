#pragma once

#include "DialogRunner.h"

// The common dialogs as Qt shows them: QFileDialog, QColorDialog, QFontDialog,
// QPrintDialog and QPageSetupDialog, modal, owned by the owner window when it
// is one of this program's widgets. What the Qt dialogs cannot show (a
// read-only check box, a colour in the font dialog, disabled margin or paper
// fields) comes back as it was asked.
class QtDialogRunner : public DialogRunner
{
public:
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
