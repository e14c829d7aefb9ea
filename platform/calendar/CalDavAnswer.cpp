/*
 * Walks a CalDAV server's XML as a stream and picks out the few elements the calendar needs. Names
 * are compared together with their namespace, so the prefixes a server chooses make no difference.
 * error is written only on failure, so callers pass it in empty.
 */
#include "CalDavAnswer.h"

#include <QXmlStreamReader>

namespace
{
const QString kDav = QStringLiteral("DAV:");
const QString kCalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");
} // namespace

bool CalDavAnswer::isCalendar(const QByteArray& xml, QString& error)
{
    QXmlStreamReader reader(xml);
    int resourceTypeDepth = 0;
    bool calendar = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            // The depth limits the search to the inside of a resourcetype; a calendar element
            // elsewhere in the answer does not count.
            if (reader.namespaceUri() == kDav && reader.name() == QLatin1String("resourcetype")) {
                ++resourceTypeDepth;
            } else if (resourceTypeDepth > 0 && reader.namespaceUri() == kCalDav
                       && reader.name() == QLatin1String("calendar")) {
                calendar = true;
            }
        } else if (reader.isEndElement() && reader.namespaceUri() == kDav
                   && reader.name() == QLatin1String("resourcetype")) {
            --resourceTypeDepth;
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
    }
    return calendar;
}

QList<QByteArray> CalDavAnswer::calendarData(const QByteArray& xml, QString& error)
{
    QXmlStreamReader reader(xml);
    QList<QByteArray> found;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.namespaceUri() == kCalDav
            && reader.name() == QLatin1String("calendar-data")) {
            // Reads on to the closing tag. A child element inside the text is an error to the
            // reader, which ends the loop.
            found << reader.readElementText().toUtf8();
        }
    }
    if (reader.hasError()) {
        error = reader.errorString();
    }
    return found;
}
