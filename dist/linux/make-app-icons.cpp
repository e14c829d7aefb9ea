// Writes the program's icon, as the window and the notification area draw
// it, as PNG files for the desktop's icon theme: OUT/SIZExSIZE/apps/NAME.png.
// Usage: make-app-icons OUT NAME SIZE...
#include "core/gui/AppIcon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: make-app-icons OUT NAME SIZE...\n");
        return 2;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        const int size = args.at(i).toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args.at(1)).arg(size);
        const QString file = folder + QLatin1Char('/') + args.at(2) + QStringLiteral(".png");
        if (size <= 0 || !QDir().mkpath(folder) || !AppIcon::image(size).save(file, "PNG")) {
            std::fprintf(stderr, "make-app-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
