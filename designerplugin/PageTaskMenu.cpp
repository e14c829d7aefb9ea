/*
 * Offers a single action on a widget's designer menu, which is also its preferred edit action, and
 * opens a property page in a dialog when triggered.
 */
#include "PageTaskMenu.h"

#include "PageDialog.h"

#include <QAction>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtGlobal>

PageTaskMenu::PageTaskMenu(QWidget* widget, const QString& actionText, PageFactory createPage, QObject* parent)
    : QObject(parent)
    , m_widget(widget)
    , m_createPage(std::move(createPage))
    , m_action(new QAction(actionText, this))
{
    connect(m_action, &QAction::triggered, this, &PageTaskMenu::openPage);
}

QAction* PageTaskMenu::preferredEditAction() const
{
    return m_action;
}

QList<QAction*> PageTaskMenu::taskActions() const
{
    return {m_action};
}

void PageTaskMenu::openPage()
{
    if (!m_widget) {
        return;
    }
    // Null for a widget outside a form; the dialog then sets properties directly, without undo.
    QDesignerFormWindowInterface* formWindow = QDesignerFormWindowInterface::findFormWindow(m_widget);
    // The page is made on its own; the dialog takes its widget.
    QString error;
    PropertyPage* page = m_createPage(nullptr, error);
    if (!page) {
        qWarning("%s", qPrintable(error));
        return;
    }
    // Not deleted here, as the dialog does that itself on closing; open returns without waiting
    // for it.
    auto* dialog = new PageDialog(page, m_widget, formWindow);
    dialog->open();
}
