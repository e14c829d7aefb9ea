#pragma once

#include "controlhost/ControlObject.h"

class nxTRAYALERT;

// Late binding of the tray alert control: a method or property reached by its
// dispatch identifier (AlertDispatchIds) with its arguments as variants.
//
// Arguments convert as the control's language converts them (numbers, numeric
// text, booleans); a value that cannot convert is error 13 "Type mismatch", a
// number out of the argument's range error 6 "Overflow". Trailing optional
// arguments may be left off, and an empty variant in an optional place counts
// as left off; fewer arguments than required is DISP_E_PARAMNOTOPTIONAL, more
// than the member takes DISP_E_BADPARAMCOUNT, an unknown identifier (or a
// property call of a method) DISP_E_MEMBERNOTFOUND. A property called as a
// method is read. Errors of the control come back with their own numbers.
//
// Arguments are by reference: OpenIt gives the caller its changed Caption, and
// the puts of Speed, StartTransparency and EndTransparency give the value kept.
namespace AlertDispatch
{

qint32 invoke(nxTRAYALERT& control, qint32 dispId, ControlObject::Call call, QVariantList& args, QVariant& result,
              QString& error);

} // namespace AlertDispatch
