// Renders one of the program's windows to a PNG, for windows that the running
// program only shows from pages still to come.
//   form-shot frmEbay OUT.png
//   form-shot AppointmentWindow OUT.png a reminder as the capture shows it before saving
//   form-shot AlertPop OUT.png FOLDER   the main window's alert (FOLDER holds the alert library),
//                                       as the lower right quarter of the screen
//   form-shot TabsPage OUT.png          the tab strip's "Tabs" property page on a three-tab strip, tab 2 shown
#include "capture/gui/AppointmentWindow.h"
#include "core/ProgramFolder.h"
#include "core/gui/frmBidlark.h"
#include "core/gui/frmEbay.h"
#include "tabstrip/gui/ImagePicture.h"
#include "tabstrip/gui/TabsPage.h"
#include "tabstrip/gui/xpNotchTab.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace
{
int usage()
{
    std::fprintf(stderr, "usage: form-shot frmEbay OUT.png | form-shot AppointmentWindow OUT.png\n"
                         "       form-shot AlertPop OUT.png FOLDER | form-shot TabsPage OUT.png\n");
    return 2;
}

// Shows the window and saves a picture of it once it has been drawn.
int shotOf(QApplication& app, QWidget& window, const QString& out)
{
    window.show();
    int status = 1;
    QTimer::singleShot(300, [&] {
        status = window.grab().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}

int accountWindow(QApplication& app, const QString& out)
{
    frmEbay window;
    window.buildForm();
    window.txteBayUID->setText(QStringLiteral("lark_bidder"));
    window.txtEbayPwd1->setText(QStringLiteral("secret"));
    window.txtEbayPwd2->setText(QStringLiteral("secret"));
    return shotOf(app, window, out);
}

int appointmentWindow(QApplication& app, const QString& out)
{
    CalendarItem item;
    item.Subject
        = QStringLiteral("eBay: eBay item 3712349999 (Ends Dec-31-29 10:45:00 PST) - Pocket Barometer, Brass Case");
    item.Body = QStringLiteral("http://cgi.ebay.com/ws/eBayISAPI.dll?ViewItem&item=3712349999");
    item.Start = QDateTime(QDate(2029, 12, 31), QTime(18, 45));
    item.ReminderSet = true;
    item.ReminderMinutesBeforeStart = 720;
    item.Sensitivity = 2;
    item.BusyStatus = 0;
    item.Categories = QStringLiteral("Auctions");
    AppointmentWindow window(item);
    return shotOf(app, window, out);
}

int alertPop(QApplication& app, const QString& out, const QString& folder)
{
    ProgramFolder::setPath(folder);
    frmBidlark window;
    int status = 1;
    QTimer::singleShot(100, [&] {
        window.AlertPop(QStringLiteral("Bidlark has set Item: 3712349999 in your calendar\r\n"
                                       "Description: Pocket Barometer, Brass Case\r\nExpires: 2029-12-31 18:45:00"));
        QTimer::singleShot(300, [&] {
            QScreen* screen = QGuiApplication::primaryScreen();
            const QRect all = screen->geometry();
            const QPixmap shot = screen->grabWindow(0, all.width() / 2, all.height() / 2, all.width() / 2,
                                                    all.height() / 2);
            status = shot.save(out) ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    return status;
}

// A 16-pixel picture for the strip's second tab: a blue disc.
QImage discPicture()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(40, 90, 200));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 14, 14));
    return image;
}

int tabsPage(QApplication& app, const QString& out)
{
    xpNotchTab strip;
    strip.setTabCaptions({QStringLiteral("General"), QStringLiteral("Hot Key"), QStringLiteral("About")});
    strip.setTabWidths({QStringLiteral("60"), QStringLiteral("72"), QStringLiteral("56")});
    strip.model().setTabPicture(2, ImagePicture::create(discPicture()));
    strip.setSelectedTab(2);
    TabsPage page;
    page.setWindowTitle(page.caption());
    page.selectionChanged({&strip});
    page.hsb->setValue(2);
    return shotOf(app, page, out);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "frmEbay") == 0)
        return accountWindow(app, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "AppointmentWindow") == 0)
        return appointmentWindow(app, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "AlertPop") == 0)
        return alertPop(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc == 3 && qstrcmp(argv[1], "TabsPage") == 0)
        return tabsPage(app, QString::fromLocal8Bit(argv[2]));
    return usage();
}
