// The yardstick of bench/startup.sh: a bare Qt window (QApplication and one
// shown QWidget) on the same screen as the desktop program.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(400, 300);
    window.show();
    return app.exec();
}
