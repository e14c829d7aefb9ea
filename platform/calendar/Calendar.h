#pragma once

#include "CalendarItem.h"

#include <QList>
#include <QString>

#include <functional>

class QObject;

// The outcome of a calendar call: code 0, or a failure with a text for the user.
struct CalendarResult {
    qint32 code = 0;
    QString text;

    bool ok() const { return code == 0; }
    static CalendarResult success() { return {}; }
    static CalendarResult failure(qint32 code, const QString& text) { return {code, text}; }
};

// The user's calendar: new appointments are saved into it, its items are
// listed and one item is read back by its EntryID. Every call is
// asynchronous: its continuation runs later on the thread of context (never
// inside the call), and not at all once context is gone. Calls never block
// the calling thread on the network or the disk for long.
class Calendar
{
public:
    using Done = std::function<void(const CalendarResult&)>;
    using ItemsDone = std::function<void(const CalendarResult&, const QList<CalendarItem>&)>;
    using SaveDone = std::function<void(const CalendarResult&, const QString& entryId)>;
    using ItemDone = std::function<void(const CalendarResult&, const CalendarItem&)>;
    // Whether the calendar's items already hold the one about to be saved.
    using DuplicateTest = std::function<bool(const QList<CalendarItem>& items)>;

    // The failure of a save that found the item's duplicate already there.
    static constexpr qint32 ErrorDuplicate = 183; // ERROR_ALREADY_EXISTS

    virtual ~Calendar() = default;

    // Where the calendar is, for messages ("the calendar file /home/…/calendar.ics").
    virtual QString describe() const = 0;
    // Whether the calendar is configured and answers (the file can be read and
    // written, the server accepts the login and knows the calendar).
    virtual void probe(QObject* context, Done done) = 0;
    // The items whose start is not earlier than from (every item when from is invalid).
    virtual void items(const QDateTime& from, QObject* context, ItemsDone done) = 0;
    // Saves a new item (its EntryID is ignored) and gives its EntryID.
    virtual void save(const CalendarItem& item, QObject* context, SaveDone done) = 0;
    // Saves a new item unless the calendar already holds it, and gives its
    // EntryID; a duplicate is not saved and fails with ErrorDuplicate. A
    // duplicate is an item isDuplicate finds among the calendar's items, or
    // one saved earlier by this call with the same subject and start. Two
    // programs saving the same item at once save it once: the search and the
    // save are one step where the calendar allows it (see each calendar).
    virtual void saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                                     SaveDone done)
        = 0;
    // The item of entryId; a failure when there is none.
    virtual void item(const QString& entryId, QObject* context, ItemDone done) = 0;
};
