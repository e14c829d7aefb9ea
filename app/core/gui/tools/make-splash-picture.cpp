// Draws the splash form into the pictures the desktop program shows at start:
// splash.picture, and splash@2x.picture for screens of twice the density (see
// SplashPicture for their form). The program then shows its first window
// without reading a font or loading an image decoder.
//   make-splash-picture OUTPUT_FOLDER
#include "core/gui/SplashForm.h"
#include "core/gui/SplashPicture.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Drawn without a display, with the fonts of the machine that builds.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-splash-picture OUTPUT_FOLDER\n");
        return 2;
    }
    if (QFontDatabase::families().isEmpty()) {
        std::fprintf(stderr, "make-splash-picture: no fonts are installed to draw the splash's text with\n");
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const int scale : {1, 2}) {
        const QImage picture = SplashForm::draw(scale);
        const QString name
            = scale == 1 ? QStringLiteral("splash.picture") : QStringLiteral("splash@%1x.picture").arg(scale);
        QSaveFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(SplashPicture::encode(picture)) < 0 || !file.commit()) {
            std::fprintf(stderr, "make-splash-picture: cannot write %s\n", qPrintable(folder.filePath(name)));
            return 1;
        }
    }
    return 0;
}
