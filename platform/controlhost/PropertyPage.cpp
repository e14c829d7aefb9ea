/*
 * Sets the property directly on the object and ignores a null object.
 */
#include "PropertyPage.h"

#include <QObject>

void DirectPageSite::setObjectProperty(QObject* object, const char* name, const QVariant& value)
{
    if (object) {
        object->setProperty(name, value);
    }
}
