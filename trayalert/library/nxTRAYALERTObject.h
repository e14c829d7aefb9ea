#pragma once

#include "controlhost/ControlObject.h"

#include <QObject>
#include <QPointer>

class nxTRAYALERT;

// One tray alert control as its host reaches it: late-bound calls by dispatch
// identifier, its stored form and its dirty state. It is a child of the
// control and goes with it.
class nxTRAYALERTObject : public QObject, public ControlObject
{
    Q_OBJECT

public:
    explicit nxTRAYALERTObject(nxTRAYALERT* control);

    QObject* qobject() override;
    qint32 invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error) override;
    void saveProperties(PropertyBag& bag) override;
    bool isDirty() const override;

private:
    QPointer<nxTRAYALERT> m_control;
};
