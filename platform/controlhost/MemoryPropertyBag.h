#pragma once

#include "PropertyBag.h"

#include <QList>
#include <QMap>
#include <QStringList>

// A property bag held in memory: the store of a control created in code, and
// the bag tests read and write. It remembers the order of the writes.
class MemoryPropertyBag : public PropertyBag
{
public:
    QVariant readProperty(const QString& name, const QVariant& defaultValue) const override;
    using PropertyBag::writeProperty;
    void writeProperty(const QString& name, const QVariant& value) override;

    bool contains(const QString& name) const { return m_values.contains(name); }
    QVariant value(const QString& name) const { return m_values.value(name); }
    void remove(const QString& name) { m_values.remove(name); }
    // Every write since the bag was made or cleared, in order (names repeat when rewritten).
    const QStringList& writes() const { return m_writes; }
    void clear();

private:
    QMap<QString, QVariant> m_values;
    QStringList m_writes;
};
