/*
 * Makes a dialog object that counts as living until destroyed, and returns the wrapper through
 * which a host calls it.
 */
#include "CDLGClass.h"

#include "CDLG.h"
#include "CDLGObject.h"
#include "LibraryInstances.h"

#include <QWidget>

ControlObject* CDLGClass::createInstance(QWidget* parent, const PropertyBag*)
{
    auto* dialogs = new CDLG(parent);
    LibraryInstances::track(dialogs);
    return new CDLGObject(dialogs);
}

ClassObject* CDLGClass::instance()
{
    static CDLGClass classObject;
    return &classObject;
}
