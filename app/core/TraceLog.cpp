/*
 * Appends stamped entries to a log file, opening and closing it for each write. traceLog tests the
 * switch and calls WriteLog, which has TraceOpen remember the file and write the header before
 * TraceWrite adds the message to that same file.
 */
#include "TraceLog.h"

#include "AppContext.h"
#include "Clock.h"
#include "GeneralDate.h"
#include "ProgramFolder.h"

#include <QFile>
#include <QMutex>

#include <cstdio>

namespace
{
QString& traceFileName()
{
    static QString name;
    return name;
}

QString timestamp()
{
    return GeneralDate::format(Clock::now());
}

bool appendOrCreate(const QString& fileName, const QByteArray& bytes, bool overwrite)
{
    QFile file(fileName);
    const QIODevice::OpenMode mode
        = overwrite ? (QIODevice::WriteOnly | QIODevice::Truncate) : (QIODevice::WriteOnly | QIODevice::Append);
    if (!file.open(mode)) {
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    // Closing flushes buffered bytes, so the error is read afterwards to catch a failure that
    // write() did not show.
    return written && file.error() == QFileDevice::NoError;
}

// The flag has no lock of its own; WriteLog calls this while holding its mutex.
void reportFailureOnce(const QString& fileName)
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "bidlark: cannot write the trace log %s; trace messages are dropped\n",
                     qPrintable(fileName));
    }
}
} // namespace

bool TraceOpen(const QString& fileName, bool overwrite)
{
    traceFileName() = fileName;
    QByteArray bytes;
    if (!overwrite) {
        bytes += "\r\n";
    }
    bytes += QStringLiteral("TraceWrite %1, %2 -------------").arg(fileName, timestamp()).toUtf8();
    bytes += "\r\n";
    return appendOrCreate(fileName, bytes, overwrite);
}

bool TraceWrite(const QString& line)
{
    return appendOrCreate(traceFileName(), line.toUtf8() + "\r\n", false);
}

void WriteLog(const QString& message)
{
    // The bidding engine's thread traces too: one line at a time.
    static QMutex mutex;
    // Held over both writes, because they share the remembered file name and another thread's
    // entry could otherwise land between header and message.
    const QMutexLocker locker(&mutex);
    const QString path = ProgramFolder::file(QStringLiteral("log.log"));
    if (!TraceOpen(path, false) || !TraceWrite(timestamp() + QLatin1Char(' ') + message)) {
        reportFailureOnce(path);
    }
}

void traceLog(const QString& message)
{
    if (AppContext::instance().tracing()) {
        WriteLog(message);
    }
}

bool isTraceSwitchOn(const QString& rawValue)
{
    // Blanks around the value are ignored, so " TRUE " and "-1" turn tracing on and "0.0" leaves
    // it off.
    const QString value = rawValue.trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    return isNumber && number != 0.0;
}
