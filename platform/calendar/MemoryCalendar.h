#pragma once

#include "Calendar.h"

// A calendar in memory, for tests: items are kept in the order saved, with
// EntryIDs "mem-1", "mem-2", ...; probe answers as set.
class MemoryCalendar : public Calendar
{
public:
    QString describe() const override { return QStringLiteral("the calendar in memory"); }
    void probe(QObject* context, Done done) override;
    void items(const QDateTime& from, QObject* context, ItemsDone done) override;
    void save(const CalendarItem& item, QObject* context, SaveDone done) override;
    void saveUnlessDuplicate(const CalendarItem& item, DuplicateTest isDuplicate, QObject* context,
                             SaveDone done) override;
    void item(const QString& entryId, QObject* context, ItemDone done) override;

    void setAnswers(bool answers) { m_answers = answers; }
    // Makes every later save fail.
    void setSaveFails(bool fails) { m_saveFails = fails; }
    QList<CalendarItem>& stored() { return m_items; }

private:
    QList<CalendarItem> m_items;
    bool m_answers = true;
    bool m_saveFails = false;
    int m_next = 0;
};
