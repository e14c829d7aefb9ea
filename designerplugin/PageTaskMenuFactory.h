#pragma once

#include "PageTaskMenu.h"

#include <QtDesigner/QExtensionFactory>

// Gives the widgets of one class on a form their PageTaskMenu.
class PageTaskMenuFactory : public QExtensionFactory
{
    Q_OBJECT
public:
    PageTaskMenuFactory(const QString& className, const QString& actionText, PageTaskMenu::PageFactory createPage,
                        QExtensionManager* manager);

protected:
    QObject* createExtension(QObject* object, const QString& iid, QObject* parent) const override;

private:
    QByteArray m_className;
    QString m_actionText;
    PageTaskMenu::PageFactory m_createPage;
};
