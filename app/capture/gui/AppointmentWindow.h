#pragma once

#include "calendar/CalendarItem.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// An appointment as the calendar would show it: subject, start, duration,
// reminder, privacy, show-as, category and notes, read only. Opened modal to
// review a new reminder before it is saved, or on its own for one kept in the
// calendar.
class AppointmentWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AppointmentWindow(const CalendarItem& item, QWidget* parent = nullptr);

    QLabel* lblSubject = nullptr;
    QLabel* lblStart = nullptr;
    QLabel* lblDuration = nullptr;
    QLabel* lblReminder = nullptr;
    QLabel* lblPrivate = nullptr;
    QLabel* lblShowAs = nullptr;
    QLabel* lblCategories = nullptr;
    QPlainTextEdit* txtBody = nullptr;
};
