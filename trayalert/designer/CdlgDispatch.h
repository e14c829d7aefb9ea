#pragma once

#include "controlhost/ControlObject.h"

class CDLG;

// Late binding of the common dialog class: a member reached by its dispatch
// identifier (CdlgDispatchIds) with its arguments as variants, converted and
// checked as for the tray alert control (see AlertDispatch). Every argument a
// dialog member takes by reference comes back in args as the dialog left it.
// CustomColor takes its index as the first argument (and the new colour after
// it when put); APIReturn and ExtendedError cannot be put.
namespace CdlgDispatch
{

qint32 invoke(CDLG& dialogs, qint32 dispId, ControlObject::Call call, QVariantList& args, QVariant& result,
              QString& error);

} // namespace CdlgDispatch
