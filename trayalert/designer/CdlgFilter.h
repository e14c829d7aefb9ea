#pragma once

#include "dialogs/gui/DialogRunner.h"

#include <QList>
#include <QString>

// The file dialogs' filter text. Callers write "Description|patterns|..."; the
// dialog reads NUL-separated strings in pairs (description, patterns), ended
// by an empty string.
namespace CdlgFilter
{

// The filter as the dialog reads it: every "|" and ":" becomes a NUL, and two
// NULs end it. A colon therefore cuts a description in two.
QString toDialogText(const QString& filter);
// The (description, patterns) entries of dialog text, up to its first empty
// string; a description left without patterns gets none.
QList<DialogRunner::FileFilter> entries(const QString& dialogText);
// Entry index (1-based) as description NUL patterns, or "" when there is none.
QString chosenEntry(const QList<DialogRunner::FileFilter>& entries, qint32 index);

} // namespace CdlgFilter
