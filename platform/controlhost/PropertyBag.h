#pragma once

#include <QString>
#include <QVariant>

// The container's store of a control's named properties: the control writes
// every property when the container saves it and reads them back, each with a
// default for a property that is not stored, when the container loads it.
// A bag that cannot give back a stored value throws a std::exception; the
// control then skips that property.
class PropertyBag
{
public:
    virtual ~PropertyBag() = default;

    virtual QVariant readProperty(const QString& name, const QVariant& defaultValue) const = 0;
    virtual void writeProperty(const QString& name, const QVariant& value) = 0;
    // Writes value only when it differs from defaultValue, so that a stored
    // form holds just what differs from the defaults its reader assumes.
    virtual void writeProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
    {
        if (value != defaultValue) {
            writeProperty(name, value);
        }
    }
};
