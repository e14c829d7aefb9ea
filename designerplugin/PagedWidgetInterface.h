#pragma once

#include "PageTaskMenu.h"

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// What our two widgets have in common for a form designer: the group
// "Bidlark", no child widgets, and a property page on the task menu of every
// one of them on a form (registered when the designer initialises the plugin).
class PagedWidgetInterface : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    PagedWidgetInterface(const QString& className, const QString& actionText, PageTaskMenu::PageFactory createPage,
                         QObject* parent);

    QString name() const override { return m_className; }
    QString group() const override { return QStringLiteral("Bidlark"); }
    bool isContainer() const override { return false; }
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface* core) override;

private:
    QString m_className;
    QString m_actionText;
    PageTaskMenu::PageFactory m_createPage;
    bool m_initialized = false;
};
