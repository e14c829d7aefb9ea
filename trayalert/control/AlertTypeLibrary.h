#pragma once

#include <QByteArray>

// The library's type library: what design tools and late-binding hosts learn
// of its classes without creating one. JSON text (UTF-8) with
//   "library"    name, identifier, version
//   "enums"      nxTraySounds and the common-dialog constants, with their values
//   "interfaces" the control's default interface (methods and properties,
//                each with its dispatch identifier, arguments, types, by-ref
//                and optional defaults; properties with their description,
//                category and default), its event interface, and the dialog
//                class's interface _CDLG (an indexed property lists its
//                index arguments; read-only properties say "readOnly")
//   "classes"    the control (with its interfaces and property pages), the
//                property page Preview and the dialog class CDLG, each with
//                its class identifier and ProgID
// Dispatch identifiers are signed 32-bit numbers (the font property is -512).
namespace AlertTypeLibrary
{

QByteArray json();

} // namespace AlertTypeLibrary
