/*
 * Parses the JSON type library and pins down what callers bind to: dispatch identifiers, argument
 * order and defaults, enum values, and class and interface identifiers. Each test parses the
 * document afresh with typeLibrary(), then walks from a top-level array to an entry with named().
 * Where a whole interface matters, ids() flattens it into a map for one comparison. The helpers
 * record a failure and go on with empty values, so a missing entry shows up as a message and
 * failed comparisons while the rest of the test still runs.
 */
#include "AlertTypeLibrary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace
{
// Uses EXPECT because the ASSERT macros return without a value and so fit only void functions. If
// parsing fails, the result is an empty object and the lookups that follow report the names they
// miss.
QJsonObject typeLibrary()
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(AlertTypeLibrary::json(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object();
}

// Returns the first entry whose name matches exactly, case included. When there is none, the
// missing name is recorded as a failure and an empty object comes back, on which further [] and
// toArray() calls are harmless, so callers can chain lookups without checking.
QJsonObject named(const QJsonArray& list, const QString& name)
{
    for (const QJsonValue& item : list) {
        if (item[QLatin1String("name")].toString() == name) {
            return item.toObject();
        }
    }
    ADD_FAILURE() << "no " << name.toStdString();
    return {};
}

// Flattens an interface into name and identifier pairs. Comparing whole maps catches a missing,
// added or renumbered member at once, whatever order the JSON lists them in.
std::map<QString, qint64> ids(const QJsonObject& interface)
{
    std::map<QString, qint64> out;
    for (const QJsonValue& member : interface[QLatin1String("members")].toArray()) {
        // A missing or non-integer id reads as 0, a value that none of the expected maps contains.
        out[member[QLatin1String("name")].toString()] = member[QLatin1String("id")].toInteger();
    }
    return out;
}
} // namespace

TEST(AlertTypeLibrary, ListsEveryMemberWithItsDispatchIdentifier)
{
    const QJsonObject lib = typeLibrary();
    const QJsonArray interfaces = lib[QLatin1String("interfaces")].toArray();
    // Late-bound callers use these numbers instead of names, so a changed value breaks them even
    // if the name stays. In this list the methods start with 0x6003 and the properties with
    // 0x6803, except Font, which has the standard DISPID_FONT. AlertWindowsTest.cpp invokes OpenIt
    // through 0x6003001C.
    const std::map<QString, qint64> expected{
        {QStringLiteral("OpenIt"), 0x6003001C},
        {QStringLiteral("CloseIt"), 0x6003001D},
        {QStringLiteral("SetBackPicture"), 0x60030033},
        {QStringLiteral("GetAlert"), 0x6003002C},
        {QStringLiteral("SetAlertTransparent"), 0x60030045},
        {QStringLiteral("BackColor"), 0x68030019},
        {QStringLiteral("Font"), -512},
        {QStringLiteral("ForeColor"), 0x68030018},
        {QStringLiteral("StartTransparency"), 0x68030035},
        {QStringLiteral("EndTransparency"), 0x68030034},
        {QStringLiteral("DefaultIcon"), 0x68030017},
        {QStringLiteral("GradientAdjustment"), 0x68030016},
        {QStringLiteral("PlaySound"), 0x68030015},
        {QStringLiteral("TextInset"), 0x6803002D},
        {QStringLiteral("Speed"), 0x68030014},
        {QStringLiteral("SoundList"), 0x68030013},
    };
    EXPECT_EQ(ids(named(interfaces, QStringLiteral("_nxTRAYALERT"))), expected);

    const std::map<QString, qint64> events{
        {QStringLiteral("Click"), 1},     {QStringLiteral("DblClick"), 2},  {QStringLiteral("MouseDown"), 3},
        {QStringLiteral("MouseMove"), 4}, {QStringLiteral("MouseUp"), 5},   {QStringLiteral("CloseClick"), 6},
        {QStringLiteral("OpenDone"), 7},  {QStringLiteral("CloseDone"), 8},
    };
    const QJsonObject eventInterface = named(interfaces, QStringLiteral("__nxTRAYALERT"));
    EXPECT_EQ(ids(eventInterface), events);
    const QJsonArray mouseDown = named(eventInterface[QLatin1String("members")].toArray(),
                                       QStringLiteral("MouseDown"))[QLatin1String("arguments")]
                                     .toArray();
    QStringList names;
    // The order of the names matters as much as their spelling, since event arguments are passed
    // by position: Button is at 2, Shift at 3 and Y at 5, the positions at which
    // AlertWindowsTest.cpp reads the signal.
    for (const QJsonValue& argument : mouseDown) {
        names.append(argument[QLatin1String("name")].toString());
        EXPECT_TRUE(argument[QLatin1String("byRef")].toBool());
    }
    EXPECT_EQ(names.join(QLatin1Char(',')), QStringLiteral("AlertReturnValue,Index,Button,Shift,X,Y"));
}

TEST(AlertTypeLibrary, OpenItArgumentsWithTheirOptionalDefaults)
{
    const QJsonObject openIt = named(named(typeLibrary()[QLatin1String("interfaces")].toArray(),
                                           QStringLiteral("_nxTRAYALERT"))[QLatin1String("members")]
                                         .toArray(),
                                     QStringLiteral("OpenIt"));
    const QJsonArray arguments = openIt[QLatin1String("arguments")].toArray();
    // Has to stop the test on a mismatch: the loop below runs over arguments but indexes expected,
    // so a sixth argument would read past the end of that array.
    ASSERT_EQ(arguments.size(), 5);
    // Undefined and Null are different demands. Looking up an absent key gives Undefined, so
    // Caption must have no default at all, while picIMAGE must carry an explicit null.
    const struct {
        const char* name;
        const char* type;
        bool optional;
        QJsonValue defaultValue;
    } expected[] = {
        {"Caption", "string", false, QJsonValue::Undefined},
        {"ClickReturn", "string", true, QStringLiteral("")},
        {"picIMAGE", "picture", true, QJsonValue::Null},
        {"CloseButton", "bool", true, true},
        {"CloseDelay", "int32", true, 4000},
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QJsonObject a = arguments.at(i).toObject();
        EXPECT_EQ(a[QLatin1String("name")].toString(), QLatin1String(expected[i].name));
        EXPECT_EQ(a[QLatin1String("type")].toString(), QLatin1String(expected[i].type));
        EXPECT_EQ(a[QLatin1String("optional")].toBool(), expected[i].optional) << expected[i].name;
        EXPECT_EQ(a[QLatin1String("default")], expected[i].defaultValue) << expected[i].name;
    }
}

TEST(AlertTypeLibrary, DescriptionsCategoriesSoundsAndClasses)
{
    const QJsonObject lib = typeLibrary();
    const QJsonArray members
        = named(lib[QLatin1String("interfaces")].toArray(), QStringLiteral("_nxTRAYALERT"))[QLatin1String("members")]
              .toArray();
    const QJsonObject gradient = named(members, QStringLiteral("GradientAdjustment"));
    // Compared to the letter, including the double spaces between sentences.
    EXPECT_EQ(
        gradient[QLatin1String("description")].toString(),
        QStringLiteral("Adjust to change the effect of the gradient fill.  Close to 10 for light colors, close to "
                       "2 for darker colors.  1 for center out effect."));
    EXPECT_EQ(gradient[QLatin1String("category")].toString(), QStringLiteral("Appearance"));
    EXPECT_EQ(named(members, QStringLiteral("PlaySound"))[QLatin1String("category")].toString(),
              QStringLiteral("Behavior"));
    EXPECT_EQ(named(members, QStringLiteral("Speed"))[QLatin1String("description")].toString(),
              QStringLiteral("Speed delay while animating alert.  Lower numbers for faster speed."));
    EXPECT_EQ(named(members, QStringLiteral("Font"))[QLatin1String("description")].toString(),
              QStringLiteral("Returns a Font object."));

    const QJsonArray sounds
        = named(lib[QLatin1String("enums")].toArray(), QStringLiteral("nxTraySounds"))[QLatin1String("values")]
              .toArray();
    // Joining the pairs into one text checks names, values and order in a single comparison.
    QStringList soundText;
    for (const QJsonValue& sound : sounds) {
        soundText.append(QStringLiteral("%1=%2")
                             .arg(sound[QLatin1String("name")].toString())
                             .arg(sound[QLatin1String("value")].toInt()));
    }
    EXPECT_EQ(soundText.join(QLatin1Char(',')),
              QStringLiteral("nxTray_Alert=101,nxTray_Email=102,nxTray_Online=103,nxTray_Type=104"));

    // Accepts the braced form with upper-case hexadecimal digits; lower-case digits or missing
    // braces fail.
    const QRegularExpression guid(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    const QJsonArray classes = lib[QLatin1String("classes")].toArray();
    // Gathers the identifiers of the library, the three classes and the interfaces in one list, so
    // that uniqueness is checked across all these kinds and not just within one.
    QStringList seen{lib[QLatin1String("library")][QLatin1String("id")].toString()};
    for (const char* name : {"nxTRAYALERT", "Preview", "CDLG"}) {
        const QJsonObject c = named(classes, QLatin1String(name));
        // The prefix is spelled differently from the class name. Programs create the object by
        // this exact text, for example nxTRAYALRTCTL.CDLG.
        EXPECT_EQ(c[QLatin1String("progId")].toString(), QStringLiteral("nxTRAYALRTCTL.") + QLatin1String(name));
        seen.append(c[QLatin1String("id")].toString());
    }
    for (const QJsonValue& interface : lib[QLatin1String("interfaces")].toArray()) {
        seen.append(interface[QLatin1String("id")].toString());
    }
    for (const QString& id : seen) {
        EXPECT_TRUE(guid.match(id).hasMatch()) << id.toStdString();
        // Each identifier must be found once, namely as itself. If two entries shared one, it
        // would be reported twice, once for each occurrence.
        EXPECT_EQ(seen.count(id), 1) << id.toStdString();
    }
    const QJsonObject control = named(classes, QStringLiteral("nxTRAYALERT"));
    // The page is given by the name of a class, and that class is one of those looked up above.
    EXPECT_EQ(control[QLatin1String("propertyPages")].toArray(), QJsonArray{QStringLiteral("Preview")});
    EXPECT_EQ(control[QLatin1String("eventInterface")].toString(), QStringLiteral("__nxTRAYALERT"));

    // The page's one method, its link by reference.
    EXPECT_EQ(named(classes, QStringLiteral("Preview"))[QLatin1String("defaultInterface")].toString(),
              QStringLiteral("_Preview"));
    const QJsonArray pageMembers
        = named(lib[QLatin1String("interfaces")].toArray(), QStringLiteral("_Preview"))[QLatin1String("members")].toArray();
    // Guards the [0] lookups below, which need an element to be there.
    ASSERT_EQ(pageMembers.size(), 1);
    EXPECT_EQ(pageMembers[0][QLatin1String("name")].toString(), QStringLiteral("ExecuteLink"));
    EXPECT_EQ(pageMembers[0][QLatin1String("id")].toInteger(), 0x60030001);
    EXPECT_EQ(pageMembers[0][QLatin1String("arguments")][0][QLatin1String("byRef")].toBool(), true);
}

TEST(AlertTypeLibrary, DialogClassInterfaceAndConstants)
{
    const QJsonObject lib = typeLibrary();
    const QJsonObject cdlg = named(lib[QLatin1String("interfaces")].toArray(), QStringLiteral("_CDLG"));
    // Methods and properties share one sequence in the low half, from 0 for VBGetOpenFileName to
    // 0xC for SelectedPrinterName, while the high half tells the two kinds apart: CustomColor sits
    // between two methods as 0x68030004.
    const std::map<QString, qint64> expected{
        {QStringLiteral("VBGetOpenFileName"), 0x60030000},   {QStringLiteral("VBGetSaveFileName"), 0x60030001},
        {QStringLiteral("VBGetFileTitle"), 0x60030002},      {QStringLiteral("VBChooseColor"), 0x60030003},
        {QStringLiteral("CustomColor"), 0x68030004},         {QStringLiteral("VBChooseFont"), 0x60030005},
        {QStringLiteral("VBPrintDlg"), 0x60030006},          {QStringLiteral("VBPageSetupDlg2"), 0x60030007},
        {QStringLiteral("VBPageSetupDlg"), 0x60030008},      {QStringLiteral("DialogHook"), 0x60030009},
        {QStringLiteral("APIReturn"), 0x6803000A},           {QStringLiteral("ExtendedError"), 0x6803000B},
        {QStringLiteral("SelectedPrinterName"), 0x6803000C},
    };
    EXPECT_EQ(ids(cdlg), expected);
    EXPECT_EQ(named(lib[QLatin1String("classes")].toArray(), QStringLiteral("CDLG"))[QLatin1String("defaultInterface")]
                  .toString(),
              QStringLiteral("_CDLG"));

    const QJsonArray members = cdlg[QLatin1String("members")].toArray();
    QStringList open;
    // Writes each argument as its bare name when required and as name=default when optional, so
    // one string shows order, optionality and defaults. Filename is the one required argument. A
    // default that is an empty string, null or absent prints the same, as in "FileTitle=".
    for (const QJsonValue& a :
         named(members, QStringLiteral("VBGetOpenFileName"))[QLatin1String("arguments")].toArray()) {
        EXPECT_TRUE(a[QLatin1String("byRef")].toBool());
        open.append(a[QLatin1String("optional")].toBool() ? QStringLiteral("%1=%2").arg(
                        a[QLatin1String("name")].toString(), a[QLatin1String("default")].toVariant().toString())
                                                          : a[QLatin1String("name")].toString());
    }
    EXPECT_EQ(open.join(QLatin1Char(',')),
              QStringLiteral("Filename,FileTitle=,FileMustExist=true,MultiSelect=false,ReadOnly=false,"
                             "HideReadOnly=false,Filter=All (*.*)| *.*,FilterIndex=1,InitDir=,DlgTitle=,DefaultExt=,"
                             "Owner=-1,flags=0,Hook=false,EventSink="));
    const QJsonArray hook = named(members, QStringLiteral("DialogHook"))[QLatin1String("arguments")].toArray();
    // The fourth argument is read by position next, so the size has to be right first.
    ASSERT_EQ(hook.size(), 4);
    // An absent byRef flag reads as false too, so passing by value may be stated or left out.
    EXPECT_FALSE(hook.at(3)[QLatin1String("byRef")].toBool());
    EXPECT_EQ(named(members, QStringLiteral("CustomColor"))[QLatin1String("arguments")].toArray().size(), 1);
    EXPECT_TRUE(named(members, QStringLiteral("ExtendedError"))[QLatin1String("readOnly")].toBool());
    EXPECT_FALSE(named(members, QStringLiteral("SelectedPrinterName"))[QLatin1String("readOnly")].toBool());

    const QJsonArray enums = lib[QLatin1String("enums")].toArray();
    // Looks up one constant by enum and name. The fallback of -99999 is not expected by any check
    // below, so a missing or non-integer value cannot pass for a real one.
    const auto value = [&enums](const char* enumName, const char* name) {
        return named(named(enums, QLatin1String(enumName))[QLatin1String("values")].toArray(),
                     QLatin1String(name))[QLatin1String("value")]
            .toInteger(-99999);
    };
    // The sizes catch constants that were lost or added; the single values further down then
    // sample the contents.
    const std::map<QString, qsizetype> counts{
        {QStringLiteral("EOpenFile"), 22},         {QStringLiteral("EChooseColor"), 9},
        {QStringLiteral("EChooseFont"), 28},       {QStringLiteral("EFontType"), 6},
        {QStringLiteral("EPrintDialog"), 24},      {QStringLiteral("EPaperSize"), 42},
        {QStringLiteral("EPrintQuality"), 4},      {QStringLiteral("EOrientation"), 2},
        {QStringLiteral("EPageSetup"), 18},        {QStringLiteral("EPageSetupUnits"), 2},
        {QStringLiteral("EDialogError"), 35},      {QStringLiteral("EPrintRange"), 3},
        {QStringLiteral("EErrorCommonDialog"), 1},
    };
    for (const auto& [name, count] : counts) {
        EXPECT_EQ(named(enums, name)[QLatin1String("values")].toArray().size(), count) << name.toStdString();
    }
    // Bit 15 has to come out as positive 32768, not as the -32768 it would be in a signed 16-bit
    // number.
    EXPECT_EQ(value("EOpenFile", "OFN_NOREADONLYRETURN"), 0x8000);
    EXPECT_EQ(value("EFontType", "Simulated_FontType"), 0x8000);
    EXPECT_EQ(value("EChooseColor", "CC_AnyColor"), 256);
    EXPECT_EQ(value("EPaperSize", "epsLetter"), 1);
    // Negative values have to keep their sign through the JSON.
    EXPECT_EQ(value("EPrintQuality", "epqHigh"), -4);
    EXPECT_EQ(value("EPageSetupUnits", "epsuMillimeters"), 1);
    EXPECT_EQ(value("EDialogError", "FNERR_INVALIDFILENAME"), 0x3002);
    EXPECT_EQ(value("EErrorCommonDialog", "eeBaseCommonDialog"), 13450);
}
