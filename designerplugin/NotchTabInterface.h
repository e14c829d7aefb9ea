#pragma once

#include "PagedWidgetInterface.h"

// The tab strip xpNotchTab for form designers, with its "Tabs" page behind
// "Edit Tabs..." on its task menu.
class NotchTabInterface : public PagedWidgetInterface
{
    Q_OBJECT
public:
    explicit NotchTabInterface(QObject* parent = nullptr);

    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    QString domXml() const override;
    QWidget* createWidget(QWidget* parent) override;
};
