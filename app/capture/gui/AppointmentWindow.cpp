/*
 * Lays a calendar item out as a read-only dialog. The constructor does all the work: it turns the
 * item's values into text with the small helpers, puts them into labels and a notes box, and adds
 * a Close button. The texts are taken once, so a later change to the item does not reach an open
 * window.
 */
#include "AppointmentWindow.h"

#include "core/GeneralDate.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace
{
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Texts from web pages are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// Whole hours are shown as hours, other values as minutes: 120 gives "2 hours", 90 gives "90
// minutes", and 0 stays "0 minutes".
QString minutesText(qint32 minutes)
{
    if (minutes != 0 && minutes % 60 == 0) {
        const qint32 hours = minutes / 60;
        return hours == 1 ? QStringLiteral("1 hour") : QStringLiteral("%1 hours").arg(hours);
    }
    return minutes == 1 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(minutes);
}

QString showAsText(qint32 busyStatus)
{
    switch (busyStatus) {
    case 0:
        return QStringLiteral("Free");
    case 1:
        return QStringLiteral("Tentative");
    case 3:
        return QStringLiteral("Out of office");
    // 2 and any number without a case of its own read as "Busy".
    default:
        return QStringLiteral("Busy");
    }
}
} // namespace

AppointmentWindow::AppointmentWindow(const CalendarItem& item, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AppointmentWindow"));
    setWindowTitle(item.Subject.isEmpty() ? QStringLiteral("Appointment")
                                          : item.Subject + QStringLiteral(" - Appointment"));
    auto* form = new QFormLayout;
    lblSubject = plainLabel(item.Subject, this);
    // Changing a copy of the label's own font keeps its family and size.
    QFont bold = lblSubject->font();
    bold.setBold(true);
    lblSubject->setFont(bold);
    // An invalid start leaves the label empty instead of being formatted.
    lblStart = plainLabel(item.Start.isValid() ? GeneralDate::format(item.Start) : QString(), this);
    lblDuration = plainLabel(minutesText(item.Duration), this);
    lblReminder = plainLabel(item.ReminderSet ? minutesText(item.ReminderMinutesBeforeStart) + QStringLiteral(" before")
                                              : QStringLiteral("None"),
                             this);
    // Values from 2 up count as private; 0 and 1 show "No".
    lblPrivate = plainLabel(item.Sensitivity >= 2 ? QStringLiteral("Yes") : QStringLiteral("No"), this);
    lblShowAs = plainLabel(showAsText(item.BusyStatus), this);
    lblCategories = plainLabel(item.Categories, this);
    form->addRow(QStringLiteral("Subject:"), lblSubject);
    form->addRow(QStringLiteral("Start:"), lblStart);
    form->addRow(QStringLiteral("Duration:"), lblDuration);
    form->addRow(QStringLiteral("Reminder:"), lblReminder);
    form->addRow(QStringLiteral("Private:"), lblPrivate);
    form->addRow(QStringLiteral("Show as:"), lblShowAs);
    form->addRow(QStringLiteral("Categories:"), lblCategories);

    txtBody = new QPlainTextEdit(this);
    // Set as plain text for the same reason as the labels: markup in the notes is displayed, not
    // rendered.
    txtBody->setPlainText(item.Body);
    txtBody->setReadOnly(true);
    txtBody->setMinimumHeight(60);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button rejects through the box alone: the dialog finishes once.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    // The form has no parent until this call, which hands it to the dialog's layout.
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Notes:"), this));
    // The stretch of 1 gives the notes the height left over when the dialog grows.
    layout->addWidget(txtBody, 1);
    layout->addWidget(buttons);
    resize(440, 320);
}
