/*
 * Runs one action of IniEngine on the file named first. The action is matched together with its
 * number of arguments, so a known action with too few or too many falls through to the usage text
 * at the end. Reading actions print their result and return 0, while changing actions pass their
 * WriteResult through report.
 */
#include "IniCommand.h"

#include "CliCommand.h"
#include "core/IniEngine.h"
#include "files/SafeFile.h"

#include <QFileInfo>

const char* const IniCommand::usage = "ini FILE get SECTION KEY [DEFAULT]\n"
                                      "ini FILE set SECTION KEY VALUE\n"
                                      "ini FILE delete-key SECTION KEY\n"
                                      "ini FILE delete-section SECTION\n"
                                      "ini FILE keys SECTION\n"
                                      "ini FILE sections";

namespace
{
int report(const IniEngine::WriteResult& result, const QString& file, QTextStream& err)
{
    if (result) {
        return 0;
    }
    // The file and the reason are filled in by one arg call, so a "%3" inside a file name is not
    // taken for a placeholder.
    return cliFail(err,
                   QStringLiteral("error %1: Could not write %2: %3")
                       .arg(SafeFile::windowsErrorCode(result.errnoValue))
                       .arg(file, result.reason));
}

void printLines(const QStringList& lines, QTextStream& out)
{
    for (const QString& line : lines) {
        out << line << '\n';
    }
}
} // namespace

int IniCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() < 2) {
        return cliUsage(err, "ini");
    }
    // The engine gets the absolute path, while report is given args[0] so that an error names the
    // file as the user typed it.
    const QString path = QFileInfo(args[0]).absoluteFilePath();
    const QString action = args[1];
    const QStringList rest = args.mid(2);

    // Without DEFAULT, rest.value(2) yields an empty string instead of reading out of range. The
    // exit code is 0 whether or not the key was there.
    if (action == QLatin1String("get") && (rest.size() == 2 || rest.size() == 3)) {
        out << IniEngine::value(path, rest[0], rest[1], rest.value(2)) << '\n';
        return 0;
    }
    if (action == QLatin1String("set") && rest.size() == 3) {
        return report(IniEngine::setValue(path, rest[0], rest[1], rest[2]), args[0], err);
    }
    if (action == QLatin1String("delete-key") && rest.size() == 2) {
        return report(IniEngine::deleteKey(path, rest[0], rest[1]), args[0], err);
    }
    if (action == QLatin1String("delete-section") && rest.size() == 1) {
        return report(IniEngine::deleteSection(path, rest[0]), args[0], err);
    }
    if (action == QLatin1String("keys") && rest.size() == 1) {
        printLines(IniEngine::splitList(IniEngine::keyList(path, rest[0], QString()), false), out);
        return 0;
    }
    if (action == QLatin1String("sections") && rest.isEmpty()) {
        printLines(IniEngine::splitList(IniEngine::sectionList(path), true), out);
        return 0;
    }
    return cliUsage(err, "ini");
}
