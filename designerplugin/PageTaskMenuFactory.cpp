/*
 * Answers the designer's request for a task menu extension by making a PageTaskMenu with the
 * stored text and page factory. Other extension ids, objects that are no widgets and widgets of
 * another class get null.
 */
#include "PageTaskMenuFactory.h"

#include <QWidget>

PageTaskMenuFactory::PageTaskMenuFactory(const QString& className, const QString& actionText,
                                         PageTaskMenu::PageFactory createPage, QExtensionManager* manager)
    : QExtensionFactory(manager)
    , m_className(className.toLatin1())
    , m_actionText(actionText)
    , m_createPage(std::move(createPage))
{
}

QObject* PageTaskMenuFactory::createExtension(QObject* object, const QString& iid, QObject* parent) const
{
    if (iid != QLatin1String(Q_TYPEID(QDesignerTaskMenuExtension))) {
        return nullptr;
    }
    // The class name must match exactly, so a subclass gets no menu either.
    auto* widget = qobject_cast<QWidget*>(object);
    // A stand-in widget of another class (a control that could not be loaded) gets no page.
    if (!widget || m_className != widget->metaObject()->className()) {
        return nullptr;
    }
    return new PageTaskMenu(widget, m_actionText, m_createPage, parent);
}
