/*
 * Describes the nxTRAYALERT control to a form designer and makes its widgets through the
 * AlertLibrary it shares with the page factory given to the base class. Both the icon and the form
 * widgets come from createControl(), and both cope with a null result by logging the reason.
 */
#include "TrayAlertInterface.h"

#include "AlertLibrary.h"

#include <QPixmap>
#include <QWidget>

#include <memory>

// The base is initialised before m_library, so the lambda has copied the pointer by the time it is
// moved from.
TrayAlertInterface::TrayAlertInterface(std::shared_ptr<AlertLibrary> library, QObject* parent)
    : PagedWidgetInterface(
        QStringLiteral("nxTRAYALERT"), QStringLiteral("Preview..."),
        [library](QWidget* pageParent, QString& error) { return library->createPreviewPage(pageParent, error); },
        parent)
    , m_library(std::move(library))
{
}

QString TrayAlertInterface::toolTip() const
{
    return QStringLiteral("Tray alert control");
}

QString TrayAlertInterface::whatsThis() const
{
    return QStringLiteral("Shows alert windows that slide up from above the taskbar; on a form it shows as its "
                          "icon. \"Preview...\" on its task menu edits its look and opens a sample alert.");
}

QString TrayAlertInterface::includeFile() const
{
    return QStringLiteral("nxTRAYALERT.h");
}

QIcon TrayAlertInterface::icon() const
{
    // Marked as made before the attempt, so a failure is logged once and the empty icon is kept.
    if (!m_iconMade) {
        m_iconMade = true;
        QString error;
        // Made without a parent and owned here: the control lives just long enough to be drawn
        // into the pixmap.
        std::unique_ptr<QWidget> control(m_library->createControl(nullptr, error));
        if (control) {
            m_icon = QIcon(control->grab());
        } else {
            qWarning("%s", qPrintable(error));
        }
    }
    return m_icon;
}

QString TrayAlertInterface::domXml() const
{
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"nxTRAYALERT\" name=\"nxTRAYALERT\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>32</width><height>32</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n");
}

QWidget* TrayAlertInterface::createWidget(QWidget* parent)
{
    QString error;
    if (QWidget* control = m_library->createControl(parent, error)) {
        return control;
    }
    qWarning("nxTRAYALERT: %s", qPrintable(error));
    // A plain QWidget's class name is not nxTRAYALERT, so PageTaskMenuFactory gives it no page.
    auto* standIn = new QWidget(parent);
    standIn->setToolTip(error);
    return standIn;
}
