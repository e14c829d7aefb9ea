#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The desktop's common dialogs (open file, save file, colour, font, print,
// page setup) run modally. Each call takes plain request data and answers
// with a result code like the classic dialogs': 1 OK, 0 cancelled, anything
// else a failure whose extended error code tells why. The desktop uses the Qt
// dialogs; tests install a ScriptedDialogRunner.
class DialogRunner
{
public:
    enum Code : qint32 { Cancelled = 0, Ok = 1, Failed = -1 };

    // Owners are window ids (QWidget::winId); -1 and 0 mean no owner.
    struct FileFilter {
        QString description;
        QString patterns; // "*.ico;*.bmp"
        bool operator==(const FileFilter&) const = default;
    };

    struct FileRequest {
        qint64 owner = -1;
        QString title;
        QString initialFolder;
        QString fileName;
        QList<FileFilter> filters;
        qint32 filterIndex = 1; // 1-based
        QString defaultExtension; // without the dot
        quint32 flags = 0; // the dialog's flag bits as asked, for the record
        bool mustExist = false;
        bool multiSelect = false;
        bool readOnlyShown = false;
        bool readOnlyChecked = false;
        bool overwritePrompt = false;
    };

    struct FileResult {
        qint32 code = Cancelled;
        quint32 extendedError = 0;
        QStringList fileNames; // absolute paths; more than one only with multiSelect
        qint32 filterIndex = 1; // 1-based
        bool readOnlyChecked = false;
    };

    // Colours are 0x00BBGGRR.
    struct ColorRequest {
        qint64 owner = -1;
        quint32 color = 0;
        std::array<quint32, 16> customColors{};
        quint32 flags = 0;
        bool anyColor = true;
        bool fullOpen = false;
        bool preventFullOpen = false;
    };

    struct ColorResult {
        qint32 code = Cancelled;
        quint32 extendedError = 0;
        quint32 color = 0;
        std::array<quint32, 16> customColors{};
    };

    struct FontRequest {
        qint64 owner = -1;
        QFont font;
        quint32 color = 0;
        qint32 minSize = 0; // points; 0 and 0 leave the size free
        qint32 maxSize = 0;
        quint32 flags = 0;
        bool fixedPitchOnly = false;
        bool scalableOnly = false;
        bool effects = false;
    };

    struct FontResult {
        qint32 code = Cancelled;
        quint32 extendedError = 0;
        QFont font;
        quint32 color = 0;
    };

    // What a printer is set to: copies, collation, orientation (1 portrait,
    // 2 landscape), paper size (the classic paper numbers, 1 letter, 9 A4...)
    // and print quality (-1 draft to -4 high, or dots per inch).
    struct DeviceSettings {
        QString deviceName;
        qint32 copies = 1;
        bool collate = false;
        qint32 orientation = 1;
        qint32 paperSize = 1;
        qint32 printQuality = -1;
    };

    enum class PrintRange : qint32 { All = 0, PageNumbers = 1, Selection = 2 };

    struct PrintRequest {
        qint64 owner = -1;
        quint32 flags = 0;
        PrintRange range = PrintRange::All;
        qint32 fromPage = 1;
        qint32 toPage = -1; // -1: to the end
        qint32 copies = 1;
        bool collate = false;
        bool pageNumbersEnabled = true;
        bool selectionEnabled = true;
        bool printToFileShown = false;
        bool printToFileEnabled = false;
        bool printToFile = false;
        QString deviceName; // the printer to start on, or empty for the default
    };

    struct PrintResult {
        qint32 code = Cancelled;
        quint32 extendedError = 0;
        PrintRange range = PrintRange::All;
        qint32 fromPage = 1;
        qint32 toPage = -1;
        qint32 copies = 1;
        bool collate = false;
        bool printToFile = false;
        DeviceSettings device;
    };

    // Margins in thousandths of an inch, or hundredths of a millimetre when
    // millimetres is set.
    struct Margins {
        qint32 left = 0;
        qint32 top = 0;
        qint32 right = 0;
        qint32 bottom = 0;
        bool operator==(const Margins&) const = default;
    };

    struct PageSetupRequest {
        qint64 owner = -1;
        quint32 flags = 0;
        bool millimetres = false;
        Margins margins;
        Margins minMargins;
        bool marginsEnabled = true;
        bool orientationEnabled = true;
        bool paperEnabled = true;
        bool printerEnabled = true;
        DeviceSettings device;
    };

    struct PageSetupResult {
        qint32 code = Cancelled;
        quint32 extendedError = 0;
        Margins margins;
        DeviceSettings device;
    };

    virtual ~DialogRunner() = default;

    virtual FileResult openFile(const FileRequest& request) = 0;
    virtual FileResult saveFile(const FileRequest& request) = 0;
    virtual ColorResult chooseColor(const ColorRequest& request) = 0;
    virtual FontResult chooseFont(const FontRequest& request) = 0;
    virtual PrintResult print(const PrintRequest& request) = 0;
    virtual PageSetupResult pageSetup(const PageSetupRequest& request) = 0;

    // The runner in use; never null.
    static DialogRunner& current();
    // Installs runner (not owned); nullptr restores the Qt dialogs.
    static void setCurrent(DialogRunner* runner);
};
