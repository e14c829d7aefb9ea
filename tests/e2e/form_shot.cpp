// Renders one of the program's windows to a PNG, for windows that the running
// program only shows from pages still to come.
//   form-shot frmEbay OUT.png
//   form-shot AppointmentWindow OUT.png a reminder as the capture shows it before saving
//   form-shot AlertPop OUT.png FOLDER   the main window's alert (FOLDER holds the alert library),
//                                       as the lower right quarter of the screen
#include "capture/gui/AppointmentWindow.h"
#include "core/ProgramFolder.h"
#include "core/gui/frmBidlark.h"
#include "core/gui/frmEbay.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace
{
int usage()
{
    std::fprintf(stderr, "usage: form-shot frmEbay OUT.png | form-shot AppointmentWindow OUT.png\n"
                         "       form-shot AlertPop OUT.png FOLDER\n");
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
    return usage();
}
