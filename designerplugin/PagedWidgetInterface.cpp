/*
 * Keeps what a widget's task menu needs until a form designer initialises the plugin, then hands
 * it to a PageTaskMenuFactory registered with the designer's extension manager.
 */
#include "PagedWidgetInterface.h"

#include "PageTaskMenuFactory.h"

#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QExtensionManager>

PagedWidgetInterface::PagedWidgetInterface(const QString& className, const QString& actionText,
                                           PageTaskMenu::PageFactory createPage, QObject* parent)
    : QObject(parent)
    , m_className(className)
    , m_actionText(actionText)
    , m_createPage(std::move(createPage))
{
}

void PagedWidgetInterface::initialize(QDesignerFormEditorInterface* core)
{
    if (m_initialized) {
        return;
    }
    // Set before the check below, so a first call without an extension manager counts too, and
    // later calls register nothing.
    m_initialized = true;
    // A form loader initialises without a designer: it shows no task menus.
    if (!core || !core->extensionManager()) {
        return;
    }
    QExtensionManager* manager = core->extensionManager();
    manager->registerExtensions(new PageTaskMenuFactory(m_className, m_actionText, m_createPage, manager),
                                Q_TYPEID(QDesignerTaskMenuExtension));
}
