/*
 * Loads the tray alert control on the first call and forwards operations to it through an adapter.
 * invoke runs load when there is no control or its object has been destroyed; load finds or
 * registers the class, creates the control on the window and wraps it. A failed load leaves
 * m_control null, so the next invoke tries again.
 */
#include "HostedTrayAlert.h"

#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlObject.h"
#include "core/ProgramFolder.h"
#include "core/TraceLog.h"
#include "registry/HiveFileRegistry.h"
#include "registry/RegistryHive.h"
#include "tray/TrayAlertAdapter.h"

#include <QFileInfo>
#include <QWidget>

namespace
{
const QString AlertProgId = QStringLiteral("nxTRAYALRTCTL.nxTRAYALERT");
} // namespace

HostedTrayAlert::HostedTrayAlert(QWidget* window)
    : m_window(window)
{
}

HostedTrayAlert::~HostedTrayAlert()
{
    // m_object turns null if the control's object was destroyed earlier, and the delete then does
    // nothing. This body runs before the members go, so the control is deleted while m_libraries
    // still exists.
    delete m_object;
}

QString HostedTrayAlert::libraryBesideProgram()
{
    return ProgramFolder::resource(QStringLiteral("libnxTRAYALRTCTL.so"));
}

qint32 HostedTrayAlert::load(QString& error)
{
    // The classes are where the library records them: beside it, or in the
    // user's data folder for an installed one.
    m_hive = std::make_unique<HiveFileRegistry>(ControlLibrary::registrationHivePath(libraryBesideProgram()));
    m_libraries = std::make_unique<ControlLibrary>(*m_hive);
    QString classId;
    QString libraryPath;
    // A recorded class whose library file is gone counts as unknown and is registered again below.
    const bool known = m_libraries->findClass(AlertProgId, classId, libraryPath) == ControlResult::S_OK
        && QFileInfo(libraryPath).isFile();
    if (!known) {
        if (m_libraries->registerLibrary(libraryBesideProgram()) != ControlResult::S_OK) {
            error = QStringLiteral("The alert control library could not be loaded: %1").arg(m_libraries->errorString());
            return CannotCreateObject;
        }
        traceLog(QStringLiteral("registered the alert control library"));
    }
    ControlObject* control = nullptr;
    if (m_libraries->createInstance(AlertProgId, m_window, nullptr, &control) != ControlResult::S_OK || !control) {
        error = QStringLiteral("The alert control could not be created: %1").arg(m_libraries->errorString());
        return CannotCreateObject;
    }
    m_control = control;
    m_object = control->qobject();
    if (auto* widget = qobject_cast<QWidget*>(m_object.data()))
        widget->hide();
    m_adapter = std::make_unique<TrayAlertAdapter>(control);
    return 0;
}

qint32 HostedTrayAlert::invoke(qint32 dispId, QVariantList& args, QString& error)
{
    if (!m_control || !m_object) {
        // m_control is a plain pointer that does not notice the object's destruction, so it is
        // cleared before load can fail and leave isLoaded true.
        m_control = nullptr;
        if (const qint32 failed = load(error))
            return failed;
    }
    return m_adapter->invoke(dispId, args, error);
}
