#pragma once

#include <QHash>
#include <QVariant>

// The objects an AlertRecord refers to (pictures, fonts, strings), kept under
// 32-bit references for as long as their owner holds them.
class AlertObjects
{
public:
    static AlertObjects& instance();

    // A new reference to value; never 0.
    quint32 keep(const QVariant& value);
    // The object of a reference; an invalid QVariant for 0 or a released one.
    QVariant get(quint32 reference) const;
    void release(quint32 reference);
    qsizetype size() const { return m_objects.size(); }

private:
    QHash<quint32, QVariant> m_objects;
    quint32 m_next = 0;
};
