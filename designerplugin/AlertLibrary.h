#pragma once

#include <QString>

#include <map>
#include <memory>

class ControlLibrary;
class ControlObject;
class PropertyPage;
class RegistryHive;
class QWidget;

// The tray alert control library as the designer plugin reaches it: the
// library file is found beside the plugin's install (or where the environment
// says), its classes are looked up in the settings hive beside it (the library
// registers itself there when they are missing) and its instances are created
// by class. Every call finds the file again, so a library that could not be
// loaded is tried anew next time; a loaded one stays loaded.
class AlertLibrary
{
public:
    // Names the library file to load instead of the one beside the plugin.
    static constexpr const char* PathVariable = "BIDLARK_ALERT_LIBRARY";

    AlertLibrary();
    ~AlertLibrary();

    AlertLibrary(const AlertLibrary&) = delete;
    AlertLibrary& operator=(const AlertLibrary&) = delete;

    // The library file for a plugin file at pluginFile: the variable's value
    // when it is set and not empty, else <prefix>/bin/libnxTRAYALRTCTL.so for
    // a plugin in <prefix>/plugins/designer.
    static QString libraryFile(const QString& pluginFile, const QString& variable);
    // This plugin's own file.
    static QString pluginFile();

    // A new nxTRAYALERT control on parent (the control widget; deleting it
    // ends the instance), or null with the reason in error.
    QWidget* createControl(QWidget* parent, QString& error);
    // A new "Preview" property page on parent (its widget belongs to parent;
    // deleting the widget ends the instance), or null with the reason in error.
    PropertyPage* createPreviewPage(QWidget* parent, QString& error);

private:
    struct Loaded {
        std::unique_ptr<RegistryHive> hive;
        std::unique_ptr<ControlLibrary> library;
    };

    ControlObject* create(const char* progId, QWidget* parent, QString& error);
    ControlLibrary* open(QString& error);

    // By library file path.
    std::map<QString, Loaded> m_loaded;
};
