#pragma once

#include "OpenPage.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The messages between the browser extension and its native-messaging host,
// and between the host and the programs that ask it for the open pages.
//
// Extension to host (each one JSON object, validated field by field):
//   {"type":"hello","protocol":1,"browser":"..."}     first, once
//   {"type":"page","id":N,"title":"...","url":"...","links":["..."],"hasTableCell":true}
//   {"type":"end","id":N,"count":K}                   after the K pages asked by list N
//   {"type":"capture"}                                the toolbar button or the command
// Host to extension:
//   {"type":"ready"}  {"type":"list","id":N}  {"type":"captured"}  {"type":"error","error":"..."}
//   {"type":"press"}  (tests only: run what the command runs)
// Programs to host, one line each: "list" or "status" (and "press" when the
// host's test switch allows it); the host answers one
// JSON line: {"ok":true,"pages":[...]} / {"ok":true,"browser":"..."} or
// {"ok":false,"error":"..."}.
namespace ExtensionProtocol
{

constexpr int kVersion = 1;

struct Message {
    enum class Kind { Hello, Page, End, Capture };
    Kind kind = Kind::Hello;
    qint64 id = 0;
    qint64 count = 0;
    QString browser;
    OpenPage page;
};

// The extension's message in body, or false with why it is refused.
bool parse(const QByteArray& body, Message& message, QString& why);

QByteArray hostMessage(const QString& type);
QByteArray listMessage(qint64 id);
QByteArray errorMessage(const QString& text);

// The host's answer lines to a program, and their reading.
QByteArray pagesAnswer(const QList<OpenPage>& pages);
QByteArray statusAnswer(const QString& browser);
QByteArray failedAnswer(const QString& text);
struct Answer {
    bool ok = false;
    QString error;
    QString browser;
    QList<OpenPage> pages;
};
// False when line is no answer of the host's.
bool readAnswer(const QByteArray& line, Answer& answer);

} // namespace ExtensionProtocol
