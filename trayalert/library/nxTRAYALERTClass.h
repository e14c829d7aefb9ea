#pragma once

#include "controlhost/ControlObject.h"

// The class object of the tray alert control: makes a new control, or one
// loaded from its stored form.
class nxTRAYALERTClass : public ClassObject
{
public:
    ControlObject* createInstance(QWidget* parent, const PropertyBag* stored) override;

    // The library's one class object of the control.
    static ClassObject* instance();
};
