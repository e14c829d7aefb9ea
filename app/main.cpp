#include "core/AppContext.h"
#include "core/ProgramFolder.h"
#include "core/TraceLog.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Bidlark"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(BIDLARK_VERSION_MAJOR).arg(BIDLARK_VERSION_MINOR).arg(BIDLARK_VERSION_PATCH));

    QLabel window(QStringLiteral("Bidlark Application"));
    window.setWindowTitle(QStringLiteral("Bidlark Application"));
    window.resize(400, 280);
    window.show();
    return app.exec();
}
