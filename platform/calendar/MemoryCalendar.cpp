/*
 * Keeps appointments in a list that is read or changed during the call, while the answer is posted
 * to context's event loop. saveUnlessDuplicate only searches and then hands over to save, so the
 * failure switch and the numbering of entries sit in one place.
 */
#include "MemoryCalendar.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>

namespace
{
// Runs call later on context's thread, unless context is gone by then.
template <typename Call> void later(QObject* context, Call call)
{
    // The call is posted even when context lives on the calling thread, so there done cannot run
    // before the calling method returns.
    QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
}
} // namespace

void MemoryCalendar::probe(QObject* context, Done done)
{
    const CalendarResult result
        = m_answers ? CalendarResult::success() : CalendarResult::failure(1, QStringLiteral("the calendar is off"));
    later(context, [done, result] { done(result); });
}

void MemoryCalendar::items(const QDateTime& from, QObject* context, ItemsDone done)
{
    QList<CalendarItem> found;
    for (const CalendarItem& each : m_items) {
        // An item without a valid start passes whatever from is; a dated one must start at from or
        // later.
        if (!from.isValid() || !each.Start.isValid() || each.Start >= from) {
            found.append(each);
        }
    }
    later(context, [done, found] { done(CalendarResult::success(), found); });
}

void MemoryCalendar::save(const CalendarItem& item, QObject* context, SaveDone done)
{
    if (m_saveFails) {
        // A refused save leaves both the list and the counter untouched.
        later(context, [done] { done(CalendarResult::failure(5, QStringLiteral("the calendar refused it")), {}); });
        return;
    }
    CalendarItem kept = item;
    // The counter goes up before use: from 0 the first save gives "mem-1". Only the stored copy
    // gets the id, not the caller's item.
    kept.EntryID = QStringLiteral("mem-%1").arg(++m_next);
    m_items.append(kept);
    later(context, [done, id = kept.EntryID] { done(CalendarResult::success(), id); });
}

void MemoryCalendar::saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                                         SaveDone done)
{
    // Subject and start alone decide; items that differ in other fields still count as the same.
    const bool same = std::any_of(m_items.cbegin(), m_items.cend(), [&](const CalendarItem& each) {
        return each.Subject == item.Subject && each.Start == item.Start;
    });
    if (same || (isDuplicate && isDuplicate(m_items))) {
        later(context, [done] {
            done(CalendarResult::failure(ErrorDuplicate, QStringLiteral("the calendar already holds it")), {});
        });
        return;
    }
    save(item, context, std::move(done));
}

void MemoryCalendar::item(const QString& entryId, QObject* context, ItemDone done)
{
    for (const CalendarItem& each : m_items) {
        if (each.EntryID == entryId) {
            later(context, [done, each] { done(CalendarResult::success(), each); });
            return;
        }
    }
    later(context, [done] {
        done(CalendarResult::failure(2, QStringLiteral("the appointment is no longer in the calendar")), {});
    });
}
