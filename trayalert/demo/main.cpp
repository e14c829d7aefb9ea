// trayalert-demo: a small host of the tray alert control. It finds the
// control by class in the settings hive beside itself (registering the
// library found there first when the class is not known yet), places it on
// a window, opens the alerts named on its command line one after the other
// and prints every event it receives, one line each, until every alert has
// closed. With --page it shows the control's property page "Preview" for
// the control instead.
#include "EventPrinter.h"
#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlObject.h"
#include "controlhost/PropertyPage.h"
#include "desktopsession/DesktopSession.h"
#include "registry/HiveFileRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QImage>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace
{
// Members of the control as invoke() addresses them, by number. OpenItId and GetAlertId are called
// as methods; the rest are written as properties through put().
constexpr qint32 OpenItId = 0x6003001C;
constexpr qint32 GetAlertId = 0x6003002C;
constexpr qint32 SpeedId = 0x68030014;
constexpr qint32 GradientAdjustmentId = 0x68030016;
constexpr qint32 PlaySoundId = 0x68030015;
constexpr qint32 SoundListId = 0x68030013;
constexpr qint32 TextInsetId = 0x6803002D;
constexpr qint32 BackColorId = 0x68030019;
const QString ProgId = QStringLiteral("nxTRAYALRTCTL.nxTRAYALERT");

QTextStream& out()
{
    // Built on first use and shared by print() and the EventPrinter, so both write into one buffer
    // and their lines keep their order.
    static QTextStream stream(stdout);
    return stream;
}

void print(const QString& line)
{
    out() << line << Qt::endl;
}

// Writes one property of the control. Gives 0 on success; otherwise prints the code and the error
// text and returns the code, which makes main() stop with exit code 4.
qint32 put(ControlObject* control, qint32 id, const QVariant& value)
{
    QVariantList args{value};
    QVariant result;
    QString error;
    const qint32 failed = control->invoke(id, ControlObject::Call::PropertyPut, args, result, error);
    if (failed)
        print(QStringLiteral("error %1: %2").arg(failed).arg(error));
    return failed;
}
} // namespace

int main(int argc, char* argv[])
{
    // Alerts are placed on X11 (XWayland) inside a Wayland session, as in Bidlark.
    DesktopSession::choosePlatform();
    // Comes after choosePlatform(), since building the application loads the platform plugin and a
    // later choice would have no effect.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Opens tray alerts and prints their events."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("caption"), QStringLiteral("One alert per caption; \"|\" breaks lines."));
    QCommandLineOption delay(QStringLiteral("delay"), QStringLiteral("Close delay in ms (0: stays open)."),
                             QStringLiteral("ms"), QStringLiteral("4000"));
    QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Animation step delay."), QStringLiteral("ms"));
    QCommandLineOption gradient(QStringLiteral("gradient"), QStringLiteral("GradientAdjustment."), QStringLiteral("x"));
    QCommandLineOption backColor(QStringLiteral("back-color"), QStringLiteral("BackColor as 0xBBGGRR."),
                                 QStringLiteral("color"));
    QCommandLineOption sound(QStringLiteral("sound"), QStringLiteral("SoundList (101-104)."), QStringLiteral("n"));
    QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("PlaySound off."));
    QCommandLineOption inset(QStringLiteral("inset"), QStringLiteral("TextInset on."));
    QCommandLineOption noClose(QStringLiteral("no-close-button"), QStringLiteral("Hide the close glyph."));
    QCommandLineOption pictureFile(QStringLiteral("picture"), QStringLiteral("Picture file for the alerts."),
                            QStringLiteral("file"));
    QCommandLineOption exitAfter(QStringLiteral("exit-after"), QStringLiteral("End after this many ms."),
                                 QStringLiteral("ms"));
    QCommandLineOption page(QStringLiteral("page"), QStringLiteral("Show the control's property page instead."));
    QCommandLineOption pressPreview(QStringLiteral("press-preview"),
                                    QStringLiteral("With --page: press the page's Preview button once it shows."));
    parser.addOptions({delay, speed, gradient, backColor, sound, silent, inset, noClose, pictureFile, exitAfter, page,
                       pressPreview});
    // Ends the process itself for --help and for an unknown option, so the code below sees only
    // accepted options.
    parser.process(app);
    QStringList captions = parser.positionalArguments();
    // Without captions one default alert is opened, so the number of closings waited for is at
    // least 1.
    if (captions.isEmpty())
        captions << QStringLiteral("Hello from the tray alert demo|a second line");

    HiveFileRegistry hive(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("settings.hive")));
    ControlLibrary libraries(hive);
    QString classId;
    QString libraryPath;
    // Not known yet: the library beside the program registers itself, as an installer would have it do.
    if (libraries.findClass(ProgId, classId, libraryPath) != ControlResult::S_OK
        && libraries.registerLibrary(QDir(QCoreApplication::applicationDirPath())
                                         .filePath(QStringLiteral("libnxTRAYALRTCTL.so")))
               != ControlResult::S_OK) {
        print(QStringLiteral("cannot register the alert library: %1").arg(libraries.errorString()));
        return 2;
    }

    QWidget host;
    host.setWindowTitle(QStringLiteral("Tray alert demo"));
    ControlObject* control = nullptr;
    if (const qint32 failed = libraries.createInstance(ProgId, &host, nullptr, &control)) {
        print(QStringLiteral("cannot create %1: %2").arg(ProgId, libraries.errorString()));
        return failed == 0 ? 2 : 3;
    }
    print(QStringLiteral("created %1").arg(ProgId));

    // Settings go in before any alert is opened, and the first one refused ends the program. A
    // number that can't be parsed reads as 0 and is still written.
    if (parser.isSet(speed) && put(control, SpeedId, parser.value(speed).toInt()))
        return 4;
    if (parser.isSet(gradient) && put(control, GradientAdjustmentId, parser.value(gradient).toDouble()))
        return 4;
    // Base 0 lets the prefix pick the number system: "0x0000FF" gives 255, pure red in BBGGRR
    // order, and "255" gives the same.
    if (parser.isSet(backColor) && put(control, BackColorId, parser.value(backColor).toUInt(nullptr, 0)))
        return 4;
    if (parser.isSet(sound) && put(control, SoundListId, parser.value(sound).toInt()))
        return 4;
    if (parser.isSet(silent) && put(control, PlaySoundId, false))
        return 4;
    if (parser.isSet(inset) && put(control, TextInsetId, true))
        return 4;

    QObject* object = control->qobject();
    if (parser.isSet(page)) {
        ControlObject* pageObject = nullptr;
        if (const qint32 failed = libraries.createInstance(QStringLiteral("nxTRAYALRTCTL.Preview"), nullptr, nullptr,
                                                           &pageObject)) {
            print(QStringLiteral("cannot create the property page: %1").arg(libraries.errorString()));
            return failed == 0 ? 2 : 3;
        }
        PropertyPage* propertyPage = pageObject->propertyPage();
        propertyPage->selectionChanged({object});
        QWidget* pageWindow = propertyPage->widget();
        pageWindow->setWindowTitle(propertyPage->caption());
        pageWindow->move(40, 40);
        pageWindow->show();
        print(QStringLiteral("page shown"));
        if (parser.isSet(pressPreview)) {
            // The window is the timer's context, so the press is dropped if the window is gone by
            // then. The button is looked up by object name; without a match nothing is pressed or
            // printed.
            QTimer::singleShot(300, pageWindow, [pageWindow] {
                if (auto* button = pageWindow->findChild<QAbstractButton*>(QStringLiteral("cmdPREVIEW"))) {
                    button->click();
                    print(QStringLiteral("preview opened"));
                }
            });
        }
        if (parser.isSet(exitAfter))
            QTimer::singleShot(parser.value(exitAfter).toInt(), &app, &QCoreApplication::quit);
        const int code = app.exec();
        // Page and control go before the libraries are released, because their destructors must
        // still be loaded when they run.
        delete pageWindow;
        delete object;
        libraries.freeUnusedLibraries();
        return code;
    }

    // The events, connected by name.
    EventPrinter printer(out());
    // The pairs are kept as text because the control is known here only as a QObject. connect()
    // compares the normalised signatures, so a "const QString&" parameter of a slot matches
    // "QString" here, and a wrong type shows up only at run time.
    const struct {
        const char* signal;
        const char* slot;
    } events[] = {
        {SIGNAL(Click(QString, qint16, bool)), SLOT(Click(QString, qint16, bool))},
        {SIGNAL(DblClick(QString, qint16)), SLOT(DblClick(QString, qint16))},
        {SIGNAL(MouseDown(QString, qint16, qint16, qint16, float, float)),
         SLOT(MouseDown(QString, qint16, qint16, qint16, float, float))},
        {SIGNAL(MouseUp(QString, qint16, qint16, qint16, float, float)),
         SLOT(MouseUp(QString, qint16, qint16, qint16, float, float))},
        {SIGNAL(CloseClick(QString, qint16)), SLOT(CloseClick(QString, qint16))},
        {SIGNAL(OpenDone(qint32, QString, qint16)), SLOT(OpenDone(qint32, QString, qint16))},
        {SIGNAL(CloseDone(QString, qint16)), SLOT(CloseDone(QString, qint16))},
    };
    for (const auto& event : events) {
        // A pair that does not match makes connect() return a null connection, which ends the
        // program with exit code 5.
        if (!QObject::connect(object, event.signal, &printer, event.slot)) {
            // The SIGNAL macro puts a one-digit code before the signature; + 1 skips it, so the
            // message reads "Click(QString, qint16, bool)".
            print(QStringLiteral("the control has no event %1").arg(QString::fromLatin1(event.signal + 1)));
            return 5;
        }
    }

    // Where each alert and its close glyph ended up, for a script that clicks them.
    QObject::connect(&printer, &EventPrinter::opened, &printer, [&](qint16 index) {
        QVariantList args{index};
        QVariant result;
        QString error;
        // When the call yields no widget, the cast below gives null and no line is printed.
        control->invoke(GetAlertId, ControlObject::Call::Method, args, result, error);
        auto* box = qobject_cast<QWidget*>(result.value<QObject*>());
        if (!box)
            return;
        const QRect at = box->geometry();
        printer.line(QStringLiteral("Geometry %1 %2 %3 %4 %5").arg(index).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()));
        // Each visible child widget is printed as a CloseGlyph, in global coordinates; hidden ones
        // are passed over.
        for (QWidget* child : box->findChildren<QWidget*>()) {
            if (!child->isVisible())
                continue;
            const QPoint corner = child->mapToGlobal(QPoint(0, 0));
            printer.line(QStringLiteral("CloseGlyph %1 %2 %3 %4 %5")
                             .arg(index).arg(corner.x()).arg(corner.y()).arg(child->width()).arg(child->height()));
        }
    });

    // One delay per caption, separated by commas; the last one serves the captions left over. With
    // "4000,2000" and three captions the alerts get 4000, 2000 and 2000. split() gives at least
    // one element, so constLast() has something to return.
    QStringList delays = parser.value(delay).split(QLatin1Char(','));
    QImage picture;
    if (parser.isSet(pictureFile)) {
        picture = QImage(parser.value(pictureFile));
        if (picture.isNull()) {
            print(QStringLiteral("cannot read the picture %1").arg(parser.value(pictureFile)));
            return 2;
        }
    }
    int exitCode = 0;
    const qsizetype opening = captions.size();
    // Runs from the CloseDone slot, after the count went up. With two captions the first closing
    // leaves 1 >= 2 false; the second starts the 200 ms wait, after which the event loop ends.
    QObject::connect(&printer, &EventPrinter::closed, &app, [&] {
        if (printer.closeDoneCount() >= opening)
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
    });
    // One alert after the other, each from the event loop.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        // Alert i opens at 100 + 50 * i ms: 100, 150, 200 and so on. The index is captured by
        // value because the loop is over when the timer fires; the rest is captured by reference
        // and lives until main() returns.
        QTimer::singleShot(int(100 + 50 * i), &app, [&, i] {
            const QString ms = delays.value(i, delays.constLast());
            // Captions are numbered from 1 here, so the first alert carries "alert-1". Without
            // --picture an empty variant holds the picture's place, since the arguments go by
            // position.
            QVariantList args{captions.at(i), QStringLiteral("alert-%1").arg(i + 1),
                              picture.isNull() ? QVariant() : QVariant(picture), !parser.isSet(noClose), ms.toInt()};
            QVariant result;
            QString error;
            if (const qint32 failed = control->invoke(OpenItId, ControlObject::Call::Method, args, result, error)) {
                print(QStringLiteral("OpenIt failed: %1 %2").arg(failed).arg(error));
                // quit() makes exec() return 0, so the failure is carried in exitCode, which the
                // last return prefers. Alerts still open are not waited for.
                exitCode = 6;
                QCoreApplication::quit();
            }
        });
    }
    // An upper limit on the run: the loop ends at this time even with alerts still open.
    if (parser.isSet(exitAfter))
        QTimer::singleShot(parser.value(exitAfter).toInt(), &app, &QCoreApplication::quit);
    const int code = app.exec();
    delete object;
    libraries.freeUnusedLibraries();
    return exitCode ? exitCode : code;
}
