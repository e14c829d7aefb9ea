#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <memory>

class ControlLibrary;
class ControlObject;
class RegistryHive;
class TrayAlertAdapter;
class QWidget;

// The tray alert control on the main window. The control library is found
// by class in the settings hive and loaded at run time; when the class is not
// registered yet, the library beside the program registers itself first (as
// an installer would). The control is placed hidden on the window on first
// use and stays for the window's life; its one operation, ShowAlert, is
// served through TrayAlertAdapter.
class HostedTrayAlert
{
public:
    static constexpr qint32 CannotCreateObject = 429;

    explicit HostedTrayAlert(QWidget* window);
    ~HostedTrayAlert();

    // Calls operation dispId. Returns 0, or an error number with its
    // description in error (a control that cannot be loaded: 429).
    qint32 invoke(qint32 dispId, QVariantList& args, QString& error);
    bool isLoaded() const { return m_control != nullptr; }
    // The library file looked for beside the program.
    static QString libraryBesideProgram();

private:
    qint32 load(QString& error);

    QWidget* m_window;
    std::unique_ptr<RegistryHive> m_hive;
    std::unique_ptr<ControlLibrary> m_libraries;
    ControlObject* m_control = nullptr;
    QPointer<QObject> m_object;
    std::unique_ptr<TrayAlertAdapter> m_adapter;
};
