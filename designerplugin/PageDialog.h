#pragma once

#include "controlhost/PropertyPage.h"

#include <QDialog>
#include <QPointer>

class QDesignerFormWindowInterface;
class QDialogButtonBox;
class QPushButton;

// A property page in a form designer: the page with OK, Cancel and Apply,
// titled with the page's caption. The page edits the form's selected widgets
// of the class of the widget it was opened for (that widget first). Apply and
// OK write the page's fields as one step of the form's undo stack, through the
// form's cursor, so they are saved with the form; Apply is offered while the
// page is marked changed. A write that fails is reported and the dialog stays.
class PageDialog : public QDialog, public PropertyPageSite
{
    Q_OBJECT
public:
    // Takes the page's widget; the dialog deletes itself when closed.
    PageDialog(PropertyPage* page, QWidget* widget, QDesignerFormWindowInterface* formWindow);
    ~PageDialog() override;

    // PropertyPageSite
    void setObjectProperty(QObject* object, const char* name, const QVariant& value) override;
    void setPageChanged(bool changed) override;

    bool pageChanged() const { return m_changed; }
    // The objects handed to the page, the edited widget first.
    QList<QObject*> selection() const;

    // Writes the page's fields as one undo step. False (the failure reported)
    // when the page raised an error.
    bool apply();

    void accept() override;

private:
    PropertyPage* m_page;
    QPointer<QWidget> m_widget;
    QPointer<QDesignerFormWindowInterface> m_formWindow;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_apply = nullptr;
    bool m_changed = false;
};
