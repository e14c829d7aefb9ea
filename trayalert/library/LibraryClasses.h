#pragma once

#include "controlhost/ControlRegistration.h"

class ClassObject;

// The classes this library registers and serves. A class whose classObject
// is null is registered and listed in the type library but not served yet.
namespace LibraryClasses
{

struct Entry {
    ControlRegistration::Class registration;
    ClassObject* (*classObject)() = nullptr;
};

const QList<Entry>& all();
QList<ControlRegistration::Class> registrations();

} // namespace LibraryClasses
