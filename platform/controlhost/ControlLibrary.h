#pragma once

#include "ControlObject.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QLibrary;
class RegistryHive;

// The host's side of control libraries: finds a class by ProgID or class id
// in the classes root of a settings hive, loads the library file registered
// for it (once), resolves its entry points and asks it for the class object
// and its instances. Every call returns S_OK or a result code with its text
// in errorString(): REGDB_E_CLASSNOTREG for a class the hive does not know,
// MOD_NOT_FOUND for a library file that does not load, PROC_NOT_FOUND for a
// library without one of the four entry points, or what the library answered.
//
// Libraries stay loaded until freeUnusedLibraries() finds them unused. Then
// the host lets go of them, but their code stays mapped: a Qt library leaves
// objects behind in the application (children of the application object,
// type registrations) that Qt still calls into after the last instance is gone.
class ControlLibrary
{
public:
    explicit ControlLibrary(RegistryHive& classes);
    ~ControlLibrary();

    ControlLibrary(const ControlLibrary&) = delete;
    ControlLibrary& operator=(const ControlLibrary&) = delete;

    // The settings hive a library records its classes in: the one beside the
    // library file when that folder can be written (a build tree, a copy of
    // one's own), else the one in the user's data folder (an installed,
    // read-only library). Libraries and their hosts both find it here.
    static QString registrationHivePath(const QString& libraryFile);

    // The class id of name (a ProgID or "{class id}") and the library serving it.
    qint32 findClass(const QString& name, QString& classId, QString& libraryPath);
    // Loads the library file and has it record its classes in the settings
    // hive (as an installer would); the library stays loaded like any other.
    qint32 registerLibrary(const QString& libraryPath);
    // The class object of name; it belongs to its library.
    qint32 getClassObject(const QString& name, ClassObject** object);
    // A new instance of name on parent, loaded from stored or newly placed (stored null).
    qint32 createInstance(const QString& name, QWidget* parent, const PropertyBag* stored, ControlObject** instance);
    // The type library of the library serving name (JSON text).
    qint32 typeLibrary(const QString& name, QByteArray& json);

    // Asks every loaded library whether it can be unloaded (DllCanUnloadNow)
    // and unloads those that answer S_OK. Returns how many stay loaded.
    int freeUnusedLibraries();
    bool isLoaded(const QString& libraryPath) const;

    const QString& errorString() const { return m_error; }

private:
    struct Library {
        std::unique_ptr<QLibrary> file;
        DllGetClassObjectFn getClassObject = nullptr;
        DllCanUnloadNowFn canUnloadNow = nullptr;
        DllGetTypeLibraryFn getTypeLibrary = nullptr;
    };

    qint32 load(const QString& name, QString& classId, Library*& library);
    // name is what messages call the library.
    qint32 loadFile(const QString& path, const QString& name, Library*& library);
    qint32 fail(qint32 code, const QString& text);

    RegistryHive& m_classes;
    std::map<QString, Library> m_libraries;
    QString m_error;
};
