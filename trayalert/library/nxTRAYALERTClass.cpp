/*
 * Creates a control, from the stored bag when one is given, counts it as living and returns the
 * wrapper that is its child.
 */
#include "nxTRAYALERTClass.h"

#include "LibraryInstances.h"
#include "nxTRAYALERT.h"
#include "nxTRAYALERTObject.h"

ControlObject* nxTRAYALERTClass::createInstance(QWidget* parent, const PropertyBag* stored)
{
    auto* control = stored ? new nxTRAYALERT(*stored, parent) : new nxTRAYALERT(parent);
    LibraryInstances::track(control);
    return new nxTRAYALERTObject(control);
}

ClassObject* nxTRAYALERTClass::instance()
{
    static nxTRAYALERTClass classObject;
    return &classObject;
}
