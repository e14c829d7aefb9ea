#pragma once

#include <QObject>
#include <QPointer>
#include <QtDesigner/QDesignerTaskMenuExtension>

#include <functional>

class PropertyPage;
class QAction;
class QWidget;

// The task menu entry of one of our widgets on a form: one action that opens
// the widget's property page in a PageDialog. It is also the widget's
// preferred edit action, so double-clicking the widget opens the page.
class PageTaskMenu : public QObject, public QDesignerTaskMenuExtension
{
    Q_OBJECT
    Q_INTERFACES(QDesignerTaskMenuExtension)
public:
    // A new page on parent (its widget belongs to parent, or to the caller
    // for a null parent), or null with the reason in error.
    using PageFactory = std::function<PropertyPage*(QWidget* parent, QString& error)>;

    PageTaskMenu(QWidget* widget, const QString& actionText, PageFactory createPage, QObject* parent);

    QAction* preferredEditAction() const override;
    QList<QAction*> taskActions() const override;

    // Opens the page for the widget (window-modal, without waiting).
    void openPage();

private:
    QPointer<QWidget> m_widget;
    PageFactory m_createPage;
    QAction* m_action;
};
