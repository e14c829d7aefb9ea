/*
 * Holds the tables that describe the common dialog members to late-bound callers. Small builders
 * fill Argument and Member records, methods and properties keep the finished lists, and find
 * searches both by identifier. The dispatcher reads arguments by position, so adding, removing or
 * moving an argument here means changing the indices in CdlgDispatch.cpp too.
 */
#include "CdlgInterface.h"

#include "CDLG.h"
#include "CdlgDispatchIds.h"

namespace CdlgInterface
{
namespace
{
using AlertInterface::Kind;
using AlertInterface::Type;

// By reference and without a default: the first flag marks passing by reference, the second an
// argument that may be left out.
Argument required(const char* name, Type type)
{
    return Argument{QLatin1String(name), type, true, false, QVariant()};
}

// By reference and omissible; defaultValue is what the dispatcher reads when the caller leaves the
// argument out.
Argument optional(const char* name, Type type, const QVariant& defaultValue)
{
    return Argument{QLatin1String(name), type, true, true, defaultValue};
}

// Used for inputs that are not handed back: the four DialogHook values and the index of
// CustomColor.
Argument byValue(const char* name, Type type)
{
    return Argument{QLatin1String(name), type, false, false, QVariant()};
}

Member method(const char* name, qint32 id, Type result, QList<Argument> arguments)
{
    return Member{QLatin1String(name), id, Kind::Method, result, std::move(arguments), {}, {}, {}};
}

// For a property the arguments are its indices. The value to be set is not listed, which is why
// the dispatcher expects one argument more when setting than when reading.
Member property(const char* name, qint32 id, Type type, QList<Argument> arguments = {})
{
    return Member{QLatin1String(name), id, Kind::Property, type, std::move(arguments), {}, {}, {}};
}

// The arguments every dialog ends with.
QList<Argument> withHook(QList<Argument> arguments, const QVariant& flagsDefault = 0)
{
    // These three land directly after the dialog's own arguments, so their positions differ by
    // member: VBChooseColor has five of its own, which puts flags at 5, Hook at 6 and EventSink at
    // 7.
    arguments.append({optional("flags", Type::Int32, flagsDefault), optional("Hook", Type::Bool, false),
                      optional("EventSink", Type::Object, QVariant())});
    return arguments;
}

// Builds the list for both page setup members, which differ only in the margin type. The total is
// 21 arguments: five at positions 0 to 4, eight margins at 5 to 12, five more at 13 to 17 and the
// three from withHook at 18 to 20.
QList<Argument> pageSetupArguments(Type margin)
{
    QList<Argument> arguments{optional("Owner", Type::Window, 0), optional("DisableMargins", Type::Bool, false),
                              optional("DisableOrientation", Type::Bool, false),
                              optional("DisablePaper", Type::Bool, false),
                              optional("DisablePrinter", Type::Bool, false)};
    // Each margin is followed by its minimum; the dispatcher relies on this alternation when it
    // writes the margins back.
    for (const char* name : {"LeftMargin", "MinLeftMargin", "RightMargin", "MinRightMargin", "TopMargin",
                             "MinTopMargin", "BottomMargin", "MinBottomMargin"}) {
        arguments.append(optional(name, margin, 0));
    }
    arguments.append({optional("PaperSize", Type::Int32, qint32(epsLetter)),
                      optional("Orientation", Type::Int32, qint32(eoPortrait)),
                      optional("PrintQuality", Type::Int32, qint32(epqDraft)),
                      optional("Units", Type::Int32, qint32(epsuInches)),
                      optional("Printer", Type::Object, QVariant())});
    return withHook(arguments);
}
} // namespace

const QList<Member>& methods()
{
    namespace Id = CdlgDispatchIds;
    // Built on the first call and kept until the program ends, so references and pointers into it
    // stay valid. C++ runs this initialisation once even when threads race for it.
    static const QList<Member> members{
        method(
            "VBGetOpenFileName", Id::VBGetOpenFileName, Type::Bool,
            withHook({required("Filename", Type::String), optional("FileTitle", Type::String, QString()),
                      optional("FileMustExist", Type::Bool, true), optional("MultiSelect", Type::Bool, false),
                      optional("ReadOnly", Type::Bool, false), optional("HideReadOnly", Type::Bool, false),
                      optional("Filter", Type::String, CDLG::defaultFilter()), optional("FilterIndex", Type::Int32, 1),
                      optional("InitDir", Type::String, QString()), optional("DlgTitle", Type::String, QString()),
                      optional("DefaultExt", Type::String, QString()), optional("Owner", Type::Window, -1)})),
        method(
            "VBGetSaveFileName", Id::VBGetSaveFileName, Type::Bool,
            withHook({required("Filename", Type::String), optional("FileTitle", Type::String, QString()),
                      optional("OverWritePrompt", Type::Bool, true),
                      optional("Filter", Type::String, CDLG::defaultFilter()), optional("FilterIndex", Type::Int32, 1),
                      optional("InitDir", Type::String, QString()), optional("DlgTitle", Type::String, QString()),
                      optional("DefaultExt", Type::String, QString()), optional("Owner", Type::Window, -1)})),
        method("VBGetFileTitle", Id::VBGetFileTitle, Type::String, {required("sFIle", Type::String)}),
        method("VBChooseColor", Id::VBChooseColor, Type::Bool,
               withHook({required("Color", Type::Int32), optional("AnyColor", Type::Bool, true),
                         optional("FullOpen", Type::Bool, false), optional("DisableFullOpen", Type::Bool, false),
                         optional("Owner", Type::Window, -1)})),
        method("VBChooseFont", Id::VBChooseFont, Type::Bool,
               withHook({required("CurFont", Type::Font), optional("PrinterDC", Type::Int32, -1),
                         optional("Owner", Type::Window, -1), optional("Color", Type::Int32, 0),
                         optional("MinSize", Type::Int32, 0), optional("MaxSize", Type::Int32, 0)})),
        method("VBPrintDlg", Id::VBPrintDlg, Type::Bool,
               withHook({required("hdc", Type::Int32), optional("PrintRange", Type::Int32, qint32(eprAll)),
                         optional("DisablePageNumbers", Type::Bool, false), optional("FromPage", Type::Int32, 1),
                         optional("ToPage", Type::Int32, -1), optional("DisableSelection", Type::Bool, false),
                         optional("Copies", Type::Int16, 1), optional("ShowPrintToFile", Type::Bool, false),
                         optional("DisablePrintToFile", Type::Bool, true), optional("PrintToFile", Type::Bool, false),
                         optional("Collate", Type::Bool, false), optional("PreventWarning", Type::Bool, false),
                         optional("Owner", Type::Window, 0), optional("Printer", Type::Object, QVariant())})),
        method("VBPageSetupDlg2", Id::VBPageSetupDlg2, Type::Bool, pageSetupArguments(Type::Float)),
        method("VBPageSetupDlg", Id::VBPageSetupDlg, Type::Bool, pageSetupArguments(Type::Int32)),
        method("DialogHook", Id::DialogHook, Type::Int32,
               {byValue("hDlg", Type::Int32), byValue("msg", Type::Int32), byValue("wParam", Type::Int32),
                byValue("lParam", Type::Int32)}),
    };
    return members;
}

const QList<Member>& properties()
{
    namespace Id = CdlgDispatchIds;
    static const QList<Member> members{
        property("CustomColor", Id::CustomColor, Type::Int32, {byValue("i", Type::Int16)}),
        property("APIReturn", Id::APIReturn, Type::Int32),
        property("ExtendedError", Id::ExtendedError, Type::Int32),
        property("SelectedPrinterName", Id::SelectedPrinterName, Type::String),
    };
    return members;
}

const Member* find(qint32 id)
{
    // The lists are passed by address, so the search runs on the static tables and not on copies
    // that would vanish on return.
    return AlertInterface::findIn(id, {&methods(), &properties()});
}

// Compares identifiers only, so a method or a settable property gives false. A new read-only
// property has to be added here, or the dispatcher accepts a put for it.
bool isReadOnly(const Member& member)
{
    return member.id == CdlgDispatchIds::APIReturn || member.id == CdlgDispatchIds::ExtendedError;
}

} // namespace CdlgInterface
