/*
 * Describes the tab strip to a form designer: its texts, icon, starting XML and a factory for live
 * widgets. The class name, the menu text and the page factory go to the base class through the
 * constructor. The icon is painted in code, so no image file is needed.
 */
#include "NotchTabInterface.h"

#include "tabstrip/gui/TabsPage.h"
#include "tabstrip/gui/xpNotchTab.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
// Building the page directly gives no error to report, so the second parameter stays unnamed; it
// is there to fit the factory signature.
PropertyPage* createTabsPage(QWidget* parent, QString&)
{
    return new TabsPage(parent);
}

// Three notched tabs over a page, the first one in front.
QPixmap paintIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame(0x44, 0x55, 0x77);
    painter.setPen(QPen(frame, 1));
    painter.setBrush(QColor(0xF4, 0xF4, 0xF4));
    // Coordinates lie on half pixels, so the one-pixel frame fills whole pixels and stays sharp
    // under antialiasing.
    painter.drawRect(QRectF(1.5, 11.5, 29, 19));
    // A tab is 10 wide with its top corners cut by 2. The one at 11.5 therefore ends at 21.5,
    // where the next begins.
    const auto tab = [&](qreal left, const QColor& fill) {
        QPainterPath path;
        path.moveTo(left, 11.5);
        path.lineTo(left, 5.5);
        path.lineTo(left + 2, 3.5);
        path.lineTo(left + 8, 3.5);
        path.lineTo(left + 10, 5.5);
        path.lineTo(left + 10, 11.5);
        painter.setBrush(fill);
        painter.drawPath(path);
    };
    // Painted from right to left, so the front tab comes last and its frame lies over the shared
    // edge.
    tab(21.5, QColor(0xC8, 0xD0, 0xDC));
    tab(11.5, QColor(0xC8, 0xD0, 0xDC));
    tab(1.5, QColor(0xF4, 0xF4, 0xF4));
    // The front tab opens into the page.
    painter.setPen(QPen(QColor(0xF4, 0xF4, 0xF4), 1));
    // Stops one pixel inside the tab's sides at 1.5 and 11.5, so that only the line below the tab
    // is wiped out.
    painter.drawLine(QPointF(2.5, 11.5), QPointF(10.5, 11.5));
    return pixmap;
}
} // namespace

NotchTabInterface::NotchTabInterface(QObject* parent)
    : PagedWidgetInterface(QStringLiteral("xpNotchTab"), QStringLiteral("Edit Tabs..."), &createTabsPage, parent)
{
}

QString NotchTabInterface::toolTip() const
{
    return QStringLiteral("Notched tab strip");
}

QString NotchTabInterface::whatsThis() const
{
    return QStringLiteral("A strip of notched tabs over the pages of a window; \"Edit Tabs...\" on its task menu "
                          "edits each tab's caption, width and picture.");
}

QString NotchTabInterface::includeFile() const
{
    return QStringLiteral("tabstrip/gui/xpNotchTab.h");
}

QIcon NotchTabInterface::icon() const
{
    return QIcon(paintIcon());
}

// The class attribute must match the name given to the base constructor. At 96 dpi a pixel is 15
// twips: 6000 / 15 = 400, and 4000 / 15 = 266.67 is cut to 266.
QString NotchTabInterface::domXml() const
{
    // As the main window places it: 6000 x 4000 twips at 96 dpi.
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"xpNotchTab\" name=\"xpNotchTab\">\n"
                          "  <property name=\"geometry\">\n"
                          "   <rect><x>0</x><y>0</y><width>400</width><height>266</height></rect>\n"
                          "  </property>\n"
                          " </widget>\n"
                          "</ui>\n");
}

QWidget* NotchTabInterface::createWidget(QWidget* parent)
{
    return new xpNotchTab(parent);
}
