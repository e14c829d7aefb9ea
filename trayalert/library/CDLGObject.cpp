/*
 * Forwards a host's late-bound calls to the dialog object, which is also this wrapper's QObject
 * parent and so deletes it.
 */
#include "CDLGObject.h"

#include "CDLG.h"
#include "CdlgDispatch.h"

CDLGObject::CDLGObject(CDLG* dialogs)
    : QObject(dialogs)
    , m_dialogs(dialogs)
{
}

QObject* CDLGObject::qobject()
{
    return m_dialogs;
}

qint32 CDLGObject::invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error)
{
    // The QPointer turns null once the dialog object is destroyed.
    if (!m_dialogs) {
        error = QStringLiteral("The object is gone.");
        return ControlResult::E_FAIL;
    }
    return CdlgDispatch::invoke(*m_dialogs, dispId, call, args, result, error);
}

void CDLGObject::saveProperties(PropertyBag&) { }

bool CDLGObject::isDirty() const
{
    return false;
}
