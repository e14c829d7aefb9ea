#pragma once

#include "AlertInterface.h"

// The members of the common dialog class as late-bound callers and the type
// library see them: dispatch identifiers, argument names, types, by-reference
// and optional defaults. The dispatcher takes argument counts and defaults
// from here.
namespace CdlgInterface
{

using AlertInterface::Argument;
using AlertInterface::Member;

const QList<Member>& methods();
const QList<Member>& properties();
// The method or property with dispatch identifier id, or null.
const Member* find(qint32 id);
// Properties a caller can read but not set.
bool isReadOnly(const Member& member);

} // namespace CdlgInterface
