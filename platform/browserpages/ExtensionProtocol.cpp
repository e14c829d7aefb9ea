/*
 * Turns JSON from the browser extension into Message values, builds the messages sent back to it,
 * and writes and reads the one-line answers given to programs. parse() looks at the type first,
 * then refuses a message whose keys or values differ from what that type needs, with a reason in
 * why. Answers go the other way round: pagesAnswer(), statusAnswer() and failedAnswer() write
 * lines that readAnswer() takes apart again. Both directions share readPage(), so a page has the
 * same shape on either side. No state is kept between calls, so the order of messages is the
 * caller's concern.
 */
#include "ExtensionProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

namespace
{
// Compared with QString::size(), so it counts UTF-16 units, not bytes; a name of exactly 64 still
// passes.
constexpr int kLongestBrowserName = 64;

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Whether object has exactly the keys named (no more, no fewer).
bool hasKeys(const QJsonObject& object, const QSet<QString>& keys)
{
    // The keys of a JSON object are unique, so equal sizes plus every key being found in the set
    // means the two sets are the same. Without the size test a missing key would go unnoticed.
    if (object.size() != keys.size()) {
        return false;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!keys.contains(it.key())) {
            return false;
        }
    }
    return true;
}

// A request number or a count: a whole number from 0 to 2^31.
bool wholeNumber(const QJsonValue& value, qint64& number)
{
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    // The range is tested before the cast, because converting a double that qint64 cannot hold is
    // undefined. Both bounds are allowed. 3.0 passes as 3, while 1.5 is cut to 1 by the cast, no
    // longer equals d and is refused.
    if (d < 0 || d > 2147483648.0 || d != double(qint64(d))) {
        return false;
    }
    number = qint64(d);
    return true;
}

// Extra keys are not noticed here: parse() has already refused them with hasKeys(), and
// readAnswer() lets them pass. The links are checked while they are copied, so after false the
// page may be half filled and must not be used.
bool readPage(const QJsonObject& object, OpenPage& page)
{
    const QJsonValue title = object.value(QLatin1String("title"));
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue links = object.value(QLatin1String("links"));
    const QJsonValue hasTableCell = object.value(QLatin1String("hasTableCell"));
    if (!title.isString() || !url.isString() || !links.isArray() || !hasTableCell.isBool()) {
        return false;
    }
    page.title = title.toString();
    page.url = url.toString();
    const QJsonArray array = links.toArray();
    page.links.reserve(array.size());
    for (const QJsonValue& link : array) {
        if (!link.isString()) {
            return false;
        }
        page.links.append(link.toString());
    }
    page.hasTableCell = hasTableCell.toBool();
    return true;
}

// Writes the four keys readPage() insists on, with the same types. A field changed in one must
// change in the other, or readAnswer() refuses the whole answer.
QJsonObject pageObject(const OpenPage& page)
{
    return QJsonObject{
        {QStringLiteral("title"), page.title},
        {QStringLiteral("url"), page.url},
        {QStringLiteral("links"), QJsonArray::fromStringList(page.links)},
        {QStringLiteral("hasTableCell"), page.hasTableCell},
    };
}
} // namespace

// A missing type, or one that is not a string, reads as empty text and ends at "unknown message
// type". The kind is set before the fields are checked, so after false only why has a meaning.
bool ExtensionProtocol::parse(const QByteArray& body, Message& message, QString& why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        why = QStringLiteral("not a JSON object");
        return false;
    }
    const QJsonObject object = document.object();
    const QString type = object.value(QLatin1String("type")).toString();
    message = Message();
    if (type == QLatin1String("hello")) {
        message.kind = Message::Kind::Hello;
        qint64 version = 0;
        const QJsonValue browser = object.value(QLatin1String("browser"));
        if (!hasKeys(object, {QStringLiteral("type"), QStringLiteral("protocol"), QStringLiteral("browser")})
            || !wholeNumber(object.value(QLatin1String("protocol")), version) || !browser.isString()
            || browser.toString().size() > kLongestBrowserName) {
            why = QStringLiteral("a hello needs protocol and browser");
            return false;
        }
        // Checked after the keys, so a hello of another protocol that also has other fields is
        // refused for its fields. With the right fields, version 2 gives "protocol 2 is not spoken
        // here (1 is)".
        if (version != kVersion) {
            why = QStringLiteral("protocol %1 is not spoken here (%2 is)").arg(version).arg(kVersion);
            return false;
        }
        message.browser = browser.toString();
        return true;
    }
    if (type == QLatin1String("page")) {
        message.kind = Message::Kind::Page;
        if (!hasKeys(object,
                     {QStringLiteral("type"), QStringLiteral("id"), QStringLiteral("title"), QStringLiteral("url"),
                      QStringLiteral("links"), QStringLiteral("hasTableCell")})
            || !wholeNumber(object.value(QLatin1String("id")), message.id) || !readPage(object, message.page)) {
            why = QStringLiteral("a page needs id, title, url, links and hasTableCell");
            return false;
        }
        return true;
    }
    // The count is only checked to be a whole number; comparing it with the pages that came before
    // is left to the caller.
    if (type == QLatin1String("end")) {
        message.kind = Message::Kind::End;
        if (!hasKeys(object, {QStringLiteral("type"), QStringLiteral("id"), QStringLiteral("count")})
            || !wholeNumber(object.value(QLatin1String("id")), message.id)
            || !wholeNumber(object.value(QLatin1String("count")), message.count)) {
            why = QStringLiteral("an end needs id and count");
            return false;
        }
        return true;
    }
    if (type == QLatin1String("capture")) {
        message.kind = Message::Kind::Capture;
        if (!hasKeys(object, {QStringLiteral("type")})) {
            why = QStringLiteral("a capture has no fields");
            return false;
        }
        return true;
    }
    why = QStringLiteral("unknown message type");
    return false;
}

QByteArray ExtensionProtocol::hostMessage(const QString& type)
{
    return compact(QJsonObject{{QStringLiteral("type"), type}});
}

// The extension repeats this id in its pages and its end, where wholeNumber() takes nothing above
// 2^31, so larger ids would have their replies refused.
QByteArray ExtensionProtocol::listMessage(qint64 id)
{
    return compact(QJsonObject{{QStringLiteral("type"), QStringLiteral("list")}, {QStringLiteral("id"), id}});
}

QByteArray ExtensionProtocol::errorMessage(const QString& text)
{
    return compact(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")}, {QStringLiteral("error"), text}});
}

// Compact JSON has no line breaks of its own and escapes those inside strings, so the added
// newline is the only one and marks the end of the answer.
QByteArray ExtensionProtocol::pagesAnswer(const QList<OpenPage>& pages)
{
    QJsonArray array;
    for (const OpenPage& page : pages) {
        array.append(pageObject(page));
    }
    return compact(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("pages"), array}}) + '\n';
}

QByteArray ExtensionProtocol::statusAnswer(const QString& browser)
{
    return compact(QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("browser"), browser}}) + '\n';
}

QByteArray ExtensionProtocol::failedAnswer(const QString& text)
{
    return compact(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), text}}) + '\n';
}

// Only a boolean ok is required; a missing browser or pages reads as empty, which is how one
// reader serves both status and page answers. One malformed page refuses the line, with the pages
// before it left in answer.
bool ExtensionProtocol::readAnswer(const QByteArray& line, Answer& answer)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    const QJsonObject object = document.object();
    if (!document.isObject() || !object.value(QLatin1String("ok")).isBool()) {
        return false;
    }
    answer = Answer();
    answer.ok = object.value(QLatin1String("ok")).toBool();
    if (!answer.ok) {
        answer.error = object.value(QLatin1String("error")).toString();
        return true;
    }
    answer.browser = object.value(QLatin1String("browser")).toString();
    const QJsonArray pages = object.value(QLatin1String("pages")).toArray();
    for (const QJsonValue& value : pages) {
        OpenPage page;
        if (!value.isObject() || !readPage(value.toObject(), page)) {
            return false;
        }
        answer.pages.append(page);
    }
    return true;
}
