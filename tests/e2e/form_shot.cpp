// Renders one of the program's windows to a PNG, for windows that the running
// program only shows from pages still to come.
//   form-shot frmEbay OUT.png
//   form-shot AlertPop OUT.png FOLDER   the main window's alert (FOLDER holds the alert library),
//                                       as the lower right quarter of the screen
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
    std::fprintf(stderr, "usage: form-shot frmEbay OUT.png | form-shot AlertPop OUT.png FOLDER\n");
    return 2;
}

int accountWindow(QApplication& app, const QString& out)
{
    frmEbay window;
    window.txteBayUID->setText(QStringLiteral("lark_bidder"));
    window.txtEbayPwd1->setText(QStringLiteral("secret"));
    window.txtEbayPwd2->setText(QStringLiteral("secret"));
    window.show();
    int status = 1;
    QTimer::singleShot(300, [&] {
        status = window.grab().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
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
    if (argc == 4 && qstrcmp(argv[1], "AlertPop") == 0)
        return alertPop(app, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return usage();
}
