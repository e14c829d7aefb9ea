/*
 * Builds the description of the library as one JSON document with its enums, interfaces and
 * classes. The alert control's members come from the AlertInterface tables and the common dialog's
 * from CdlgInterface, so a change to those tables shows up here without further work. Small
 * helpers turn arguments, members, enums and classes into JSON objects, and json() puts them
 * together. Classes refer to interfaces, and members to types, by plain name, so a renamed entry
 * must be changed wherever its name is repeated.
 */
#include "AlertTypeLibrary.h"

#include "AlertClassIds.h"
#include "AlertInterface.h"
#include "CdlgConstants.h"
#include "CdlgInterface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AlertTypeLibrary
{
namespace
{
using namespace AlertInterface;

// An empty variant becomes an explicit null, while false or 0 is a valid value and is written as
// such. Colours are unsigned, so 0x80000012 appears as the positive number 2147483666.
QJsonValue jsonValue(const QVariant& value)
{
    return value.isValid() ? QJsonValue::fromVariant(value) : QJsonValue(QJsonValue::Null);
}

// The keys "optional" and "default" appear only on optional arguments; for a required one their
// absence carries the meaning.
QJsonObject argumentJson(const Argument& argument)
{
    QJsonObject out{{QStringLiteral("name"), argument.name},
                    {QStringLiteral("type"), typeName(argument.type)},
                    {QStringLiteral("byRef"), argument.byRef}};
    if (argument.optional) {
        out.insert(QStringLiteral("optional"), true);
        out.insert(QStringLiteral("default"), jsonValue(argument.defaultValue));
    }
    return out;
}

// The member's kind decides which keys are written. QJsonObject keeps its keys sorted, so the
// order of the inserts does not affect the output.
QJsonObject memberJson(const Member& member)
{
    QJsonObject out{{QStringLiteral("name"), member.name}, {QStringLiteral("id"), member.id}};
    QJsonArray arguments;
    for (const Argument& argument : member.arguments) {
        arguments.append(argumentJson(argument));
    }
    switch (member.kind) {
    case Kind::Method:
        out.insert(QStringLiteral("kind"), QStringLiteral("method"));
        out.insert(QStringLiteral("arguments"), arguments);
        out.insert(QStringLiteral("returns"), typeName(member.type));
        break;
    case Kind::Property:
        out.insert(QStringLiteral("kind"), QStringLiteral("property"));
        out.insert(QStringLiteral("type"), typeName(member.type));
        if (!arguments.isEmpty()) {
            out.insert(QStringLiteral("arguments"), arguments); // an indexed property
        }
        // Written for every property, as null where there is no default, whereas an empty
        // description or category is left out altogether.
        out.insert(QStringLiteral("default"), jsonValue(member.defaultValue));
        if (!member.description.isEmpty()) {
            out.insert(QStringLiteral("description"), member.description);
        }
        if (!member.category.isEmpty()) {
            out.insert(QStringLiteral("category"), member.category);
        }
        break;
    case Kind::Event:
        // An event gets no "returns" key, since its type is always void in the event table.
        out.insert(QStringLiteral("kind"), QStringLiteral("event"));
        out.insert(QStringLiteral("arguments"), arguments);
        break;
    }
    return out;
}

QJsonArray membersJson(const QList<Member>& members)
{
    QJsonArray out;
    for (const Member& member : members) {
        out.append(memberJson(member));
    }
    return out;
}

// The common dialog class's members; its read-only properties say so.
QJsonArray cdlgMembersJson()
{
    // Methods come first, then properties. "readOnly" is added only when true, so a property
    // without the key can be written.
    QJsonArray out = membersJson(CdlgInterface::methods());
    for (const Member& member : CdlgInterface::properties()) {
        QJsonObject json = memberJson(member);
        if (CdlgInterface::isReadOnly(member)) {
            json.insert(QStringLiteral("readOnly"), true);
        }
        out.append(json);
    }
    return out;
}

QJsonObject enumJson(const char* name, QJsonArray values)
{
    return {{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("values"), values}};
}

// The common-dialog constants, one enum each.
QJsonArray cdlgEnumsJson()
{
    QJsonArray out;
// Turns one name and value pair into an array entry, with #name supplying the constant's name as
// text. It appends to a variable called values, which the macro below must declare under that
// name.
#define CDLG_ENUM_VALUE(name, value)                                                                                   \
    values.append(                                                                                                     \
        QJsonObject{{QStringLiteral("name"), QLatin1String(#name)}, {QStringLiteral("value"), qint32(value)}});
// Handles one enumeration: list is itself a macro, which applies CDLG_ENUM_VALUE to each of its
// constants. The braces give each enumeration its own values array, so constants do not run over
// into the next one.
#define CDLG_ENUM_JSON(enumName, list)                                                                                 \
    {                                                                                                                  \
        QJsonArray values;                                                                                             \
        list(CDLG_ENUM_VALUE) out.append(enumJson(#enumName, values));                                                 \
    }
    // Expands to one such block per enumeration. A constant added to the lists in the header
    // therefore appears in the output without a change here.
    CDLG_ENUMERATIONS(CDLG_ENUM_JSON)
#undef CDLG_ENUM_JSON
#undef CDLG_ENUM_VALUE
    return out;
}

// The property page's one public method: opens LINK with the desktop's default program.
Member previewExecuteLink()
{
    Member member;
    member.name = QStringLiteral("ExecuteLink");
    // This member is described by hand and is in none of the AlertInterface tables, so
    // AlertInterface::find does not know the identifier.
    member.id = 0x60030001;
    member.kind = Kind::Method;
    member.type = Type::Void;
    Argument link;
    link.name = QStringLiteral("LINK");
    link.type = Type::String;
    link.byRef = true;
    member.arguments.append(link);
    return member;
}

QJsonObject classJson(const char* name, const char* id, const char* progId, const char* kind)
{
    return {{QStringLiteral("name"), QLatin1String(name)},
            {QStringLiteral("id"), QLatin1String(id)},
            {QStringLiteral("progId"), QLatin1String(progId)},
            {QStringLiteral("kind"), QLatin1String(kind)}};
}
} // namespace

// Collects the members, then the interfaces, enums and classes, and returns the document as UTF-8
// text. Nothing is cached: each call builds it anew.
QByteArray json()
{
    QJsonArray defaultMembers = membersJson(methods());
    for (const QJsonValue& member : membersJson(properties())) {
        defaultMembers.append(member);
    }
    // The interface names differ only in their underscores: one for the default interface, two for
    // the events. The class objects below repeat these names and must be kept in step.
    const QJsonArray interfaces{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("_nxTRAYALERT")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::DefaultInterface)},
                    {QStringLiteral("kind"), QStringLiteral("dispatch")},
                    {QStringLiteral("members"), defaultMembers}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("__nxTRAYALERT")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::EventInterface)},
                    {QStringLiteral("kind"), QStringLiteral("events")},
                    {QStringLiteral("members"), membersJson(events())}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("_Preview")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::PreviewInterface)},
                    {QStringLiteral("kind"), QStringLiteral("dispatch")},
                    {QStringLiteral("members"), QJsonArray{memberJson(previewExecuteLink())}}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("_CDLG")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::CDLGInterface)},
                    {QStringLiteral("kind"), QStringLiteral("dispatch")},
                    {QStringLiteral("members"), cdlgMembersJson()}},
    };

    QJsonArray sounds;
    // These are the values SoundList is meant to take; 104, nxTray_Type, is also
    // AlertProperties::DefaultSoundList.
    for (const auto& [name, value] : {std::pair{"nxTray_Alert", 101}, std::pair{"nxTray_Email", 102},
                                      std::pair{"nxTray_Online", 103}, std::pair{"nxTray_Type", 104}}) {
        sounds.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("value"), value}});
    }
    // The name must equal what typeName returns for Type::Sounds, as SoundList refers to this enum
    // by that text. The braces make an array with this one object as its first element, and the
    // dialog enums follow it.
    QJsonArray enums{enumJson("nxTraySounds", sounds)};
    for (const QJsonValue& cdlgEnum : cdlgEnumsJson()) {
        enums.append(cdlgEnum);
    }

    // classJson gives the keys the three classes share; the interface names are added afterwards
    // because they differ by class. Only the control has an event interface and a property page.
    QJsonObject control
        = classJson("nxTRAYALERT", AlertClassIds::nxTRAYALERT, AlertClassIds::nxTRAYALERTProgId, "control");
    control.insert(QStringLiteral("defaultInterface"), QStringLiteral("_nxTRAYALERT"));
    control.insert(QStringLiteral("eventInterface"), QStringLiteral("__nxTRAYALERT"));
    // Refers to the property page by its class name, the one given to classJson for page below.
    control.insert(QStringLiteral("propertyPages"), QJsonArray{QStringLiteral("Preview")});
    QJsonObject dialogs = classJson("CDLG", AlertClassIds::CDLG, AlertClassIds::CDLGProgId, "class");
    dialogs.insert(QStringLiteral("defaultInterface"), QStringLiteral("_CDLG"));
    QJsonObject page = classJson("Preview", AlertClassIds::Preview, AlertClassIds::PreviewProgId, "propertyPage");
    page.insert(QStringLiteral("defaultInterface"), QStringLiteral("_Preview"));
    const QJsonArray classes{
        control,
        page,
        dialogs,
    };

    const QJsonObject library{{QStringLiteral("name"), QLatin1String(AlertClassIds::LibraryName)},
                              {QStringLiteral("id"), QLatin1String(AlertClassIds::Library)},
                              {QStringLiteral("version"), QStringLiteral("1.0")}};
    return QJsonDocument(QJsonObject{{QStringLiteral("library"), library},
                                     {QStringLiteral("enums"), enums},
                                     {QStringLiteral("interfaces"), interfaces},
                                     {QStringLiteral("classes"), classes}})
        .toJson(QJsonDocument::Indented);
}

} // namespace AlertTypeLibrary
