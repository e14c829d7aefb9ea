/*
 * Runs one late-bound call on a common dialog object. invoke looks the member up by its identifier
 * and hands it to callMethod or property, depending on its kind. A dialog method gathers its
 * arguments by position through Arguments, runs the dialog on the resulting struct and copies the
 * values the dialog may change back to the caller's list. The positions used here must match the
 * argument order declared in CdlgInterface, which also supplies defaults and counts.
 */
#include "CdlgDispatch.h"

#include "CDLG.h"
#include "CdlgDispatchIds.h"
#include "CdlgInterface.h"
#include "ControlError.h"
#include "DispatchArguments.h"

#include <limits>

namespace CdlgDispatch
{
namespace
{
using namespace DispatchArguments;

// One call's arguments: read with the member's defaults, written back where
// the caller passed them.
class Arguments
{
public:
    // Both references are kept, not copied: the object must not outlive the call, and put writes
    // straight into the caller's list.
    Arguments(const CdlgInterface::Member& member, QVariantList& args)
        : m_member(member)
        , m_args(args)
    {
    }

    QVariant at(qsizetype i) const { return argument(m_args, m_member, i); }
    QString string(qsizetype i) const { return text(at(i)); }
    bool boolean(qsizetype i) const { return converted<bool>(at(i), AlertValue::toBool); }
    qint16 int16At(qsizetype i) const { return int16(at(i)); }
    qint32 int32At(qsizetype i) const { return int32(at(i)); }
    float floatAt(qsizetype i) const { return float(converted<double>(at(i), AlertValue::toDouble)); }
    QFont font(qsizetype i) const { return converted<QFont>(at(i), AlertValue::toFont); }
    qint64 window(qsizetype i) const
    {
        return whole(at(i), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    }
    // An argument with no value, such as an omitted EventSink whose default is an empty variant,
    // gives null. Anything else must convert to an object pointer.
    QObject* object(qsizetype i) const
    {
        const QVariant value = at(i);
        if (!value.isValid()) {
            return nullptr;
        }
        // Without this check value() would turn a wrong type into null, and the caller's mistake
        // would look like an omitted argument.
        if (!value.canConvert<QObject*>()) {
            check(AlertValue::Conversion::TypeMismatch);
        }
        return value.value<QObject*>();
    }

    // Positions past the end of the caller's list are dropped. With three arguments passed to
    // VBGetOpenFileName, the file name and title go back, while positions 4, 6, 7 and 12 have
    // nowhere to go.
    void put(qsizetype i, const QVariant& value)
    {
        if (i < m_args.size()) {
            writeBack(m_args[i], value);
        }
    }

private:
    const CdlgInterface::Member& m_member;
    QVariantList& m_args;
};

QVariant openFile(CDLG& dialogs, Arguments& a)
{
    // A braced list is evaluated left to right, so the arguments convert in position order, and
    // all of them before the dialog opens.
    CDLG::OpenFileArgs f{a.string(0),  a.string(1),  a.boolean(2),  a.boolean(3),  a.boolean(4),
                         a.boolean(5), a.string(6),  a.int32At(7),  a.string(8),   a.string(9),
                         a.string(10), a.window(11), a.int32At(12), a.boolean(13), a.object(14)};
    const bool ok = dialogs.VBGetOpenFileName(f);
    // The write-back does not depend on ok, so the caller also gets the struct's values when the
    // dialog returns false.
    a.put(0, f.Filename);
    a.put(1, f.FileTitle);
    a.put(4, f.ReadOnly);
    a.put(6, f.Filter);
    a.put(7, f.FilterIndex);
    a.put(12, f.flags);
    return ok;
}

QVariant saveFile(CDLG& dialogs, Arguments& a)
{
    CDLG::SaveFileArgs f{a.string(0), a.string(1), a.boolean(2), a.string(3),  a.int32At(4),  a.string(5),
                         a.string(6), a.string(7), a.window(8),  a.int32At(9), a.boolean(10), a.object(11)};
    const bool ok = dialogs.VBGetSaveFileName(f);
    a.put(0, f.Filename);
    a.put(1, f.FileTitle);
    a.put(3, f.Filter);
    a.put(4, f.FilterIndex);
    a.put(9, f.flags);
    return ok;
}

QVariant chooseColor(CDLG& dialogs, Arguments& a)
{
    CDLG::ChooseColorArgs c{a.int32At(0), a.boolean(1), a.boolean(2), a.boolean(3),
                            a.window(4),  a.int32At(5), a.boolean(6), a.object(7)};
    const bool ok = dialogs.VBChooseColor(c);
    a.put(0, c.Color);
    return ok;
}

QVariant chooseFont(CDLG& dialogs, Arguments& a)
{
    CDLG::ChooseFontArgs f{a.font(0),    a.int32At(1), a.window(2),  a.int32At(3), a.int32At(4),
                           a.int32At(5), a.int32At(6), a.boolean(7), a.object(8)};
    const bool ok = dialogs.VBChooseFont(f);
    a.put(0, f.CurFont);
    a.put(3, f.Color);
    a.put(6, f.flags);
    return ok;
}

QVariant print(CDLG& dialogs, Arguments& a)
{
    CDLG::PrintDlgArgs p{a.int32At(0), a.int32At(1), a.boolean(2),  a.int32At(3),  a.int32At(4),  a.boolean(5),
                         a.int16At(6), a.boolean(7), a.boolean(8),  a.boolean(9),  a.boolean(10), a.boolean(11),
                         a.window(12), a.object(13), a.int32At(14), a.boolean(15), a.object(16)};
    const bool ok = dialogs.VBPrintDlg(p);
    a.put(0, p.hdc);
    a.put(1, p.PrintRange);
    a.put(3, p.FromPage);
    a.put(4, p.ToPage);
    a.put(6, p.Copies);
    a.put(9, p.PrintToFile);
    a.put(10, p.Collate);
    a.put(14, p.flags);
    return ok;
}

// VBPageSetupDlg2 (float margins) and VBPageSetupDlg (whole-number margins).
template <typename Margin> QVariant pageSetup(CDLG& dialogs, Arguments& a)
{
    // Reads a margin in the type of the struct's field, so that one list of positions serves both
    // members: 2.5 stays 2.5 for float margins, while the other member goes through the qint32
    // conversion.
    const auto margin = [&a](qsizetype i) {
        if constexpr (std::is_floating_point_v<Margin>) {
            return a.floatAt(i);
        } else {
            return a.int32At(i);
        }
    };
    CDLG::PageSetupArgsOf<Margin> p{
        a.window(0),   a.boolean(1),  a.boolean(2),  a.boolean(3), a.boolean(4),  margin(5),     margin(6),
        margin(7),     margin(8),     margin(9),     margin(10),   margin(11),    margin(12),    a.int32At(13),
        a.int32At(14), a.int32At(15), a.int32At(16), a.object(17), a.int32At(18), a.boolean(19), a.object(20)};
    bool ok = false;
    if constexpr (std::is_floating_point_v<Margin>) {
        ok = dialogs.VBPageSetupDlg2(p);
    } else {
        ok = dialogs.VBPageSetupDlg(p);
    }
    // Margins alternate with their minimums at positions 5 to 12, so the odd positions are the
    // margins. The minimums at the even ones are read but not written back.
    a.put(5, p.LeftMargin);
    a.put(7, p.RightMargin);
    a.put(9, p.TopMargin);
    a.put(11, p.BottomMargin);
    a.put(13, p.PaperSize);
    a.put(14, p.Orientation);
    a.put(15, p.PrintQuality);
    a.put(18, p.flags);
    return ok;
}

QVariant callMethod(CDLG& dialogs, const CdlgInterface::Member& member, QVariantList& args)
{
    namespace Id = CdlgDispatchIds;
    Arguments a(member, args);
    switch (member.id) {
    case Id::VBGetOpenFileName:
        return openFile(dialogs, a);
    case Id::VBGetSaveFileName:
        return saveFile(dialogs, a);
    case Id::VBGetFileTitle:
        return dialogs.VBGetFileTitle(a.string(0));
    case Id::VBChooseColor:
        return chooseColor(dialogs, a);
    case Id::VBChooseFont:
        return chooseFont(dialogs, a);
    case Id::VBPrintDlg:
        return print(dialogs, a);
    case Id::VBPageSetupDlg2:
        return pageSetup<float>(dialogs, a);
    case Id::VBPageSetupDlg:
        return pageSetup<qint32>(dialogs, a);
    case Id::DialogHook:
        return dialogs.DialogHook(a.int32At(0), a.int32At(1), a.int32At(2), a.int32At(3));
    // An identifier declared in CdlgInterface but given no case here returns an empty result
    // without an error, so a new method needs both.
    default:
        return {};
    }
}

// Any call other than PropertyPut reads the property. The declared arguments are the property's
// indices, so the counts follow from the table: CustomColor has one index and takes one argument
// to read and two to set, SelectedPrinterName takes none and one.
QVariant property(CDLG& dialogs, const CdlgInterface::Member& member, ControlObject::Call call, QVariantList& args)
{
    namespace Id = CdlgDispatchIds;
    const qsizetype indices = member.arguments.size();
    if (call == ControlObject::Call::PropertyPut) {
        // This comes before the count check, so setting APIReturn fails as memberNotFound whatever
        // arguments come with it.
        if (CdlgInterface::isReadOnly(member)) {
            throw memberNotFound(member.id);
        }
        checkCount(args.size(), indices + 1, indices + 1);
        if (member.id == Id::CustomColor) {
            dialogs.setCustomColor(int16(args.at(0)), int32(args.at(1)));
        } else if (member.id == Id::SelectedPrinterName) {
            dialogs.setSelectedPrinterName(text(args.at(0)));
        }
        return {};
    }
    checkCount(args.size(), indices, indices);
    switch (member.id) {
    case Id::CustomColor:
        return dialogs.CustomColor(int16(args.at(0)));
    case Id::APIReturn:
        return dialogs.APIReturn();
    case Id::ExtendedError:
        return dialogs.ExtendedError();
    case Id::SelectedPrinterName:
        return dialogs.SelectedPrinterName();
    default:
        return {};
    }
}
} // namespace

qint32 invoke(CDLG& dialogs, qint32 dispId, ControlObject::Call call, QVariantList& args, QVariant& result,
              QString& error)
{
    // Cleared first, so a call that fails leaves no value from an earlier one.
    result = QVariant();
    return DispatchArguments::invoke(CdlgInterface::find(dispId), dispId, call, args, error,
                                     [&](const CdlgInterface::Member& member) {
                                         result = member.kind == AlertInterface::Kind::Method
                                                      ? callMethod(dialogs, member, args)
                                                      : property(dialogs, member, call, args);
                                     });
}

} // namespace CdlgDispatch
