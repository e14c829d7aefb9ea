#include "core/Version.h"
#include "core/gui/Application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bidlark"));
    QApplication::setApplicationVersion(Version::text());
    QApplication::setQuitOnLastWindowClosed(false);

    Application bidlark;
    if (!bidlark.claimInstance()) {
        return 0;
    }
    bidlark.installDesktopServices();
    bidlark.Main();
    return app.exec();
}
