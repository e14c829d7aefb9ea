/*
 * Hands out nonzero 32-bit numbers for shared values, so a fixed-layout record can refer to them
 * until they are released.
 */
#include "AlertObjects.h"

AlertObjects& AlertObjects::instance()
{
    static AlertObjects objects;
    return objects;
}

quint32 AlertObjects::keep(const QVariant& value)
{
    // After the counter wraps, 0 and references still held are skipped.
    do {
        ++m_next;
    } while (m_next == 0 || m_objects.contains(m_next));
    m_objects.insert(m_next, value);
    return m_next;
}

QVariant AlertObjects::get(quint32 reference) const
{
    return m_objects.value(reference);
}

void AlertObjects::release(quint32 reference)
{
    m_objects.remove(reference);
}
