#pragma once

#include <QString>

// The optional diagnostic log "log.log" in the program's folder. Each message
// is three lines (empty, header, stamped message), CR LF ended, appended; the
// file is opened and closed for every write and never read back.

// Remembers fileName as the trace file; appends (overwrite false) or recreates
// (overwrite true) it, writing an empty line before the header when appending.
// Returns false when the file could not be opened or written.
bool TraceOpen(const QString& fileName, bool overwrite = true);
// Appends one line to the remembered trace file.
bool TraceWrite(const QString& line);

// Appends one entry to log.log whatever the trace switch says; callers test
// AppContext::tracing() first. A log that cannot be written never stops the
// program: the entry is dropped and the first failure is reported on stderr.
void WriteLog(const QString& message);

// WriteLog(message) when tracing is on.
void traceLog(const QString& message);

// The trace switch's truth: a number other than 0, or "True" in any letter
// case. "0", "False", an empty text and anything else mean off.
bool isTraceSwitchOn(const QString& rawValue);
