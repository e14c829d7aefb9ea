/*
 * Creates the property page, counts it as living until it is destroyed, and returns a wrapper that
 * the page owns as its child.
 */
#include "PreviewClass.h"

#include "LibraryInstances.h"
#include "Preview.h"
#include "PreviewObject.h"

ControlObject* PreviewClass::createInstance(QWidget* parent, const PropertyBag* stored)
{
    Q_UNUSED(stored) // a property page has no stored form
    auto* page = new Preview(parent);
    LibraryInstances::track(page);
    return new PreviewObject(page);
}

ClassObject* PreviewClass::instance()
{
    static PreviewClass classObject;
    return &classObject;
}
