#pragma once

#include "controlhost/ControlObject.h"

#include <QObject>
#include <QPointer>

class CDLG;

// One common dialog object as its host reaches it: late-bound calls by
// dispatch identifier. It has no stored form and is never dirty. It is a child
// of the dialog object and goes with it.
class CDLGObject : public QObject, public ControlObject
{
    Q_OBJECT

public:
    explicit CDLGObject(CDLG* dialogs);

    QObject* qobject() override;
    qint32 invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error) override;
    void saveProperties(PropertyBag& bag) override;
    bool isDirty() const override;

private:
    QPointer<CDLG> m_dialogs;
};
