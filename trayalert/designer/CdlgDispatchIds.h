#pragma once

#include <QtGlobal>

// The dispatch identifiers of the common dialog class's members. Late-bound
// hosts reach them by these numbers; they never change.
namespace CdlgDispatchIds
{
// Methods
constexpr qint32 VBGetOpenFileName = 0x60030000;
constexpr qint32 VBGetSaveFileName = 0x60030001;
constexpr qint32 VBGetFileTitle = 0x60030002;
constexpr qint32 VBChooseColor = 0x60030003;
constexpr qint32 VBChooseFont = 0x60030005;
constexpr qint32 VBPrintDlg = 0x60030006;
constexpr qint32 VBPageSetupDlg2 = 0x60030007;
constexpr qint32 VBPageSetupDlg = 0x60030008;
constexpr qint32 DialogHook = 0x60030009;

// Properties
constexpr qint32 CustomColor = 0x68030004; // indexed: CustomColor(i)
constexpr qint32 APIReturn = 0x6803000A; // read only
constexpr qint32 ExtendedError = 0x6803000B; // read only
constexpr qint32 SelectedPrinterName = 0x6803000C;
} // namespace CdlgDispatchIds
