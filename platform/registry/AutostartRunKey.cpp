/*
 * Presents an autostart folder as the registry's Run key: a .desktop file not marked hidden is one
 * value, whose name is the decoded file name and whose data is the Exec line turned back into a
 * Windows command line. Reads go through entries(), which parses the folder afresh each time, and
 * matching(), which picks by name. set() and remove() take a lock file in the folder before they
 * look up a name, so that the lookup and the change belong together. Results are Windows error
 * codes.
 */
#include "AutostartRunKey.h"

#include "HiveDocument.h"
#include "RunCommandLine.h"
#include "files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <unistd.h>

namespace
{
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
const QString kSuffix = QStringLiteral(".desktop");
// Counted on the escaped name in UTF-8 with its suffix, so ".desktop" leaves 247 bytes for the
// rest.
constexpr qsizetype kMaxFileNameBytes = 255;

// Reads errno, so it has to follow the failed call at once. A zero code would read as success, so
// the fallback is given instead.
qint32 errnoCode(int fallback)
{
    const int code = SafeFile::windowsErrorCode(errno);
    return code == 0 ? fallback : code;
}

// The desktop file's escapes for string values.
QString escapeString(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The backslash must be doubled: C:\new left as it is would come back with a line break
        // for \n.
        if (c == QLatin1Char('\\')) {
            out += QLatin1String("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QLatin1String("\\r");
        } else if (c == QLatin1Char('\t')) {
            out += QLatin1String("\\t");
        } else if (c == QLatin1Char(' ') && i == 0) {
            // entries() trims the value, which would eat a leading space written plainly.
            out += QLatin1String("\\s");
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapeString(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        switch (text.at(++i).unicode()) {
        case 's':
            out += QLatin1Char(' ');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        // An unknown escape keeps both characters, so "\q" stays "\q".
        default:
            out += c;
            out += text.at(i);
        }
    }
    return out;
}

bool isWritableText(const QString& text, bool allowLineBreaks)
{
    // toUtf8() puts a substitute for what UTF-8 cannot hold, so such text comes back different.
    if (QString::fromUtf8(text.toUtf8()) != text) {
        return false; // a lone surrogate
    }
    for (QChar c : text) {
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        if ((c.unicode() < 0x20 && !(allowLineBreaks && lineBreak)) || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

QByteArray entryText(const QString& name, const QStringList& args)
{
    // Two layers: the arguments are quoted for Exec first and the result is escaped as a string;
    // entries() undoes them in reverse. Both values go in one arg() call, since with two calls a
    // "%2" inside the name would be replaced by the command.
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n")
        .arg(escapeString(name), escapeString(RunCommandLine::toDesktopExec(args)))
        .toUtf8();
}
} // namespace

AutostartRunKey::AutostartRunKey(QString folder)
    : m_folder(std::move(folder))
{
}

QString AutostartRunKey::defaultFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart");
}

bool AutostartRunKey::isRunKey(quint32 root, const QString& subKey)
{
    return root == Registry::HKEY_CURRENT_USER && HiveDocument::sameName(subKey, kRunKey);
}

bool AutostartRunKey::isAboveRunKey(quint32 root, const QString& subKey)
{
    // The character after the prefix has to be a separator, so that only whole key names match:
    // "Software\Microsoft" is above the Run key, "Software\Micro" is not. The size test comes
    // first and keeps at() in range.
    return root == Registry::HKEY_CURRENT_USER && !subKey.isEmpty() && subKey.size() < kRunKey.size()
        && kRunKey.at(subKey.size()) == QLatin1Char('\\') && kRunKey.startsWith(subKey, Qt::CaseInsensitive);
}

QString AutostartRunKey::fileNameFor(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // The percent sign is escaped so that nameOfFile() can undo this, and a leading dot
        // because entries() does not list hidden files. ".a/b" becomes "%2Ea%2Fb.desktop".
        const bool escape = c == QLatin1Char('/') || c == QLatin1Char('%') || c.unicode() < 0x20 || c.unicode() == 0x7f
            || (i == 0 && c == QLatin1Char('.'));
        if (!escape) {
            out += c;
            continue;
        }
        for (char byte : QString(c).toUtf8()) {
            out += QStringLiteral("%%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out + kSuffix;
}

QString AutostartRunKey::nameOfFile(const QString& fileName)
{
    QString base = fileName;
    if (base.endsWith(kSuffix)) {
        base.chop(kSuffix.size());
    }
    return QString::fromUtf8(QByteArray::fromPercentEncoding(base.toUtf8()));
}

QList<AutostartRunKey::Entry> AutostartRunKey::entries() const
{
    QList<Entry> result;
    // Sorted by name, so that the first match that query() and set() take does not depend on the
    // order the file system gives.
    const QStringList files
        = QDir(m_folder).entryList({QStringLiteral("*.desktop")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& fileName : files) {
        QFile file(m_folder + QLatin1Char('/') + fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        Entry entry;
        entry.fileName = fileName;
        entry.name = nameOfFile(fileName);
        bool inMainGroup = false;
        QString exec;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QString& raw : text.split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // Other groups may have an Exec of their own, so keys count only under this
                // heading.
                inMainGroup = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (!inMainGroup || eq < 0) {
                continue;
            }
            const QString key = line.left(eq).trimmed();
            const QString value = unescapeString(line.mid(eq + 1).trimmed());
            if (key == QLatin1String("Exec")) {
                exec = value;
            } else if (key == QLatin1String("Hidden")) {
                entry.hidden = value == QLatin1String("true");
            }
        }
        const auto args = RunCommandLine::fromDesktopExec(exec);
        // A command that cannot be split is shown as written rather than dropped.
        entry.command = args ? RunCommandLine::joinWindows(*args) : exec;
        result.append(entry);
    }
    return result;
}

QList<AutostartRunKey::Entry> AutostartRunKey::matching(const QString& name, bool includeHidden) const
{
    QList<Entry> result;
    for (const Entry& entry : entries()) {
        if (HiveDocument::sameName(entry.name, name) && (includeHidden || !entry.hidden)) {
            result.append(entry);
        }
    }
    return result;
}

qint32 AutostartRunKey::query(const QString& name, RegistryValue& value) const
{
    const QList<Entry> found = matching(name, false);
    if (found.isEmpty()) {
        return Registry::ERROR_FILE_NOT_FOUND;
    }
    value = RegistryValue::string(found.first().command);
    return Registry::ERROR_SUCCESS;
}

qint32 AutostartRunKey::set(const QString& name, const RegistryValue& value) const
{
    // The name and the data are checked before mkpath(), so a refused value leaves the disk
    // untouched.
    if (name.isEmpty() || !isWritableText(name, true) || fileNameFor(name).toUtf8().size() > kMaxFileNameBytes) {
        return Registry::ERROR_INVALID_PARAMETER;
    }
    const QStringList args = RunCommandLine::splitWindows(value.text);
    if (value.type != Registry::REG_SZ || args.isEmpty() || !isWritableText(value.text, true)) {
        return Registry::ERROR_INVALID_DATA;
    }
    if (!QDir().mkpath(m_folder)) {
        return errnoCode(Registry::ERROR_ACCESS_DENIED);
    }
    SafeFile::FolderLock lock(m_folder + QStringLiteral("/.lock"));
    if (!lock.isLocked()) {
        return errnoCode(Registry::ERROR_ACCESS_DENIED);
    }
    // An entry of the same name in another letter case is the same value.
    const QList<Entry> found = matching(name, true);
    // Hidden entries were looked up too: writing over one brings it back, as the new text has no
    // Hidden line. The file and name found are kept, so setting "updater" over "Updater.desktop"
    // rewrites that file.
    const QString fileName = found.isEmpty() ? fileNameFor(name) : found.first().fileName;
    const QString storedName = found.isEmpty() ? name : found.first().name;
    const SafeFile::Result written
        = SafeFile::writeAtomically(m_folder + QLatin1Char('/') + fileName, entryText(storedName, args));
    if (!written) {
        return SafeFile::windowsErrorCode(written.errnoValue);
    }
    return Registry::ERROR_SUCCESS;
}

qint32 AutostartRunKey::remove(const QString& name) const
{
    SafeFile::FolderLock lock(m_folder + QStringLiteral("/.lock"));
    // An entry marked hidden counts as already gone, and its file stays.
    const QList<Entry> found = matching(name, false);
    if (found.isEmpty()) {
        return Registry::ERROR_FILE_NOT_FOUND;
    }
    // Several files can match when their names differ only in letter case; all must go, or query()
    // would find the next one. A failure stops here with the earlier files already deleted.
    for (const Entry& entry : found) {
        if (::unlink(QFile::encodeName(m_folder + QLatin1Char('/') + entry.fileName).constData()) != 0) {
            return errnoCode(Registry::ERROR_ACCESS_DENIED);
        }
    }
    return Registry::ERROR_SUCCESS;
}

qint32 AutostartRunKey::list(QList<RegistryNamedValue>& values) const
{
    values.clear();
    for (const Entry& entry : entries()) {
        if (!entry.hidden) {
            values.append(RegistryNamedValue{entry.name, RegistryValue::string(entry.command)});
        }
    }
    return Registry::ERROR_SUCCESS;
}
