#pragma once

#include "PagedWidgetInterface.h"

#include <QIcon>

#include <memory>

class AlertLibrary;

// The tray alert control nxTRAYALERT for form designers, created from its
// library (see AlertLibrary), with its "Preview" page behind "Preview..." on
// its task menu. A library that cannot be loaded gives a plain stand-in
// widget and a warning with the reason.
class TrayAlertInterface : public PagedWidgetInterface
{
    Q_OBJECT
public:
    explicit TrayAlertInterface(std::shared_ptr<AlertLibrary> library, QObject* parent = nullptr);

    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    // The control's own picture, as it shows on a form.
    QIcon icon() const override;
    QString domXml() const override;
    QWidget* createWidget(QWidget* parent) override;

private:
    std::shared_ptr<AlertLibrary> m_library;
    mutable QIcon m_icon;
    mutable bool m_iconMade = false;
};
