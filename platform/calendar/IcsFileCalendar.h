#pragma once

#include "Calendar.h"
#include "IcalEvent.h"

// The calendar as one iCalendar file (one VCALENDAR of VEVENTs) that calendar
// programs can subscribe to. A missing file is an empty calendar, created by
// the first save. A save reads the file, adds the event and replaces the file
// atomically, holding the lock of the file's folder meanwhile; a file that
// does not parse is never replaced. The file work is small and local and is
// done inside the call; the continuation runs later.
//
// Failure codes: the Windows-style code of the file error (2 not found,
// 3 path not found, 5 access denied, 32 busy, 112 disk full, 1 other),
// ErrorDamaged for a file that is not a calendar, ErrorNoItem for an EntryID
// that is not in the file, ErrorNoStart for an item without a start,
// ErrorDuplicate for an item the file already holds.
class IcsFileCalendar : public Calendar
{
public:
    static constexpr qint32 ErrorDamaged = 13; // ERROR_INVALID_DATA
    static constexpr qint32 ErrorNoItem = 1168; // ERROR_NOT_FOUND
    static constexpr qint32 ErrorNoStart = 87; // ERROR_INVALID_PARAMETER

    explicit IcsFileCalendar(QString path);

    const QString& path() const { return m_path; }

    QString describe() const override;
    void probe(QObject* context, Done done) override;
    void items(const QDateTime& from, QObject* context, ItemsDone done) override;
    void save(const CalendarItem& item, QObject* context, SaveDone done) override;
    // The duplicate search reads the file under the same lock as the save.
    void saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                             SaveDone done) override;
    void item(const QString& entryId, QObject* context, ItemDone done) override;

private:
    struct Loaded {
        CalendarResult result;
        IcalComponentPtr root; // set when result is ok
        bool exists = false;
    };
    // The file's calendar; a missing or blank file gives an empty one.
    Loaded load() const;
    // Saves item; with isDuplicate, only when the file holds no duplicate of it.
    CalendarResult saveNow(const CalendarItem& item, const DuplicateTest* isDuplicate, QString& entryId) const;

    QString m_path;
};
