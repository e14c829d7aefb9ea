#pragma once

#include "controlhost/ControlObject.h"

// The class object of the common dialog class: makes a new, non-visual
// instance (it has no stored form, so a stored one is ignored).
class CDLGClass : public ClassObject
{
public:
    ControlObject* createInstance(QWidget* parent, const PropertyBag* stored) override;

    // The library's one class object of the dialog class.
    static ClassObject* instance();
};
