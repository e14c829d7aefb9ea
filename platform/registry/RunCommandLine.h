#pragma once

#include <QStringList>

#include <optional>

// The two command-line forms behind an autostart entry: the Windows form a
// Run value holds ("C:\path\prog.exe" /arg) and the Exec form of a desktop
// entry ("/path/prog" "arg").
namespace RunCommandLine
{
// Program and arguments of a Windows command line by the C runtime's rules:
// blanks separate; double quotes group; 2n backslashes before a quote give n
// backslashes and the quote groups, 2n+1 give n backslashes and a literal quote;
// other backslashes are literal.
QStringList splitWindows(const QString& commandLine);
// The command line splitWindows reads back as args; the program is always in
// quotes, an argument only when it needs them.
QString joinWindows(const QStringList& args);

// An Exec value running args: every argument in double quotes, with the
// characters " ` $ and backslash escaped, and % written as %%. The desktop
// file's own string escapes come on top.
QString toDesktopExec(const QStringList& args);
// The arguments of an Exec value; field codes (%f, %U, ...) are dropped and %%
// is %. nullopt for an unterminated quote.
std::optional<QStringList> fromDesktopExec(const QString& exec);
} // namespace RunCommandLine
