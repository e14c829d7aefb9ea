/*
 * Holds the table that ties each class's identifiers to the function returning its class object.
 * Registration and class lookup both read it, so an entry added here reaches both.
 */
#include "LibraryClasses.h"

#include "AlertClassIds.h"
#include "CDLGClass.h"
#include "PreviewClass.h"
#include "nxTRAYALERTClass.h"

namespace LibraryClasses
{
namespace
{
Entry entry(const char* classId, const char* name, const char* progId, ClassObject* (*classObject)())
{
    return Entry{{QLatin1String(classId), QLatin1String(name), QLatin1String(progId)}, classObject};
}
} // namespace

const QList<Entry>& all()
{
    // Built on the first call and kept from then on, so the returned reference stays valid for
    // callers that loop over it.
    static const QList<Entry> classes{
        entry(AlertClassIds::nxTRAYALERT, "nxTRAYALERT", AlertClassIds::nxTRAYALERTProgId, &nxTRAYALERTClass::instance),
        entry(AlertClassIds::Preview, "Preview", AlertClassIds::PreviewProgId, &PreviewClass::instance),
        entry(AlertClassIds::CDLG, "CDLG", AlertClassIds::CDLGProgId, &CDLGClass::instance),
    };
    return classes;
}

QList<ControlRegistration::Class> registrations()
{
    QList<ControlRegistration::Class> out;
    for (const Entry& e : all()) {
        out.append(e.registration);
    }
    return out;
}

} // namespace LibraryClasses
