/*
 * Passes a host's calls to the control and saves its state, relying on the control's own property
 * set for the changed flag.
 */
#include "nxTRAYALERTObject.h"

#include "AlertDispatch.h"
#include "nxTRAYALERT.h"

nxTRAYALERTObject::nxTRAYALERTObject(nxTRAYALERT* control)
    : QObject(control)
    , m_control(control)
{
}

QObject* nxTRAYALERTObject::qobject()
{
    return m_control;
}

qint32 nxTRAYALERTObject::invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error)
{
    if (!m_control) {
        error = QStringLiteral("The control is gone.");
        return ControlResult::E_FAIL;
    }
    return AlertDispatch::invoke(*m_control, dispId, call, args, result, error);
}

void nxTRAYALERTObject::saveProperties(PropertyBag& bag)
{
    if (m_control) {
        m_control->WriteProperties(bag);
        // Cleared after the write, so isDirty turns false once the bag has been filled.
        m_control->properties().clearChanged();
    }
}

bool nxTRAYALERTObject::isDirty() const
{
    // A destroyed control reads as not dirty.
    return m_control && m_control->properties().changed();
}
