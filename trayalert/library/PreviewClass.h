#pragma once

#include "controlhost/ControlObject.h"

// The class object of the control's property page "Preview".
class PreviewClass : public ClassObject
{
public:
    ControlObject* createInstance(QWidget* parent, const PropertyBag* stored) override;

    static ClassObject* instance();
};
