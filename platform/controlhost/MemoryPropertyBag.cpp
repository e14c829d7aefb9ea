/*
 * Stores named values in a map and logs each written name, repeats included, until clear empties
 * both.
 */
#include "MemoryPropertyBag.h"

QVariant MemoryPropertyBag::readProperty(const QString& name, const QVariant& defaultValue) const
{
    const auto found = m_values.constFind(name);
    // Only a missing name gives the default.
    return found == m_values.constEnd() ? defaultValue : *found;
}

void MemoryPropertyBag::writeProperty(const QString& name, const QVariant& value)
{
    m_values.insert(name, value);
    m_writes.append(name);
}

void MemoryPropertyBag::clear()
{
    m_values.clear();
    m_writes.clear();
}
