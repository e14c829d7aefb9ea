// Renders one of the program's windows to a PNG, for windows that the running
// program only shows from pages still to come.
//   form-shot frmEbay OUT.png
#include "core/gui/frmEbay.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3 || qstrcmp(argv[1], "frmEbay") != 0) {
        std::fprintf(stderr, "usage: form-shot frmEbay OUT.png\n");
        return 2;
    }
    frmEbay window;
    window.txteBayUID->setText(QStringLiteral("lark_bidder"));
    window.txtEbayPwd1->setText(QStringLiteral("secret"));
    window.txtEbayPwd2->setText(QStringLiteral("secret"));
    window.show();
    const QString out = QString::fromLocal8Bit(argv[2]);
    int status = 1;
    QTimer::singleShot(300, [&] {
        status = window.grab().save(out) ? 0 : 1;
        app.quit();
    });
    app.exec();
    return status;
}
