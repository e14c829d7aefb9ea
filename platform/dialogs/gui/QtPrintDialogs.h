#pragma once

#include "DialogRunner.h"

// The print and page setup dialogs of QtDialogRunner: QPrintDialog and
// QPageSetupDialog on a QPrinter. They are a library of their own
// (bidlark_print_dialogs) because Qt Print Support is large: only a program
// that shows them links it and installs them, the others never map it.
namespace QtPrintDialogs
{

DialogRunner::PrintResult print(const DialogRunner::PrintRequest& request);
DialogRunner::PageSetupResult pageSetup(const DialogRunner::PageSetupRequest& request);

// Makes these QtDialogRunner's print and page setup dialogs.
void install();

} // namespace QtPrintDialogs
