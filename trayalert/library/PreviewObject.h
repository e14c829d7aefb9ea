#pragma once

#include "controlhost/ControlObject.h"

#include <QObject>
#include <QPointer>

class Preview;

// The property page "Preview" as a host reaches it: its one method
// ExecuteLink by dispatch identifier, and the page side for the host's
// design environment. A child of the page; it goes with it.
class PreviewObject : public QObject, public ControlObject
{
    Q_OBJECT

public:
    static constexpr qint32 ExecuteLinkId = 0x60030001;

    explicit PreviewObject(Preview* page);

    QObject* qobject() override;
    qint32 invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error) override;
    void saveProperties(PropertyBag& bag) override;
    bool isDirty() const override { return false; }
    PropertyPage* propertyPage() override;

private:
    QPointer<Preview> m_page;
};
