#include "AlertTypeLibrary.h"

#include "AlertClassIds.h"
#include "AlertInterface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AlertTypeLibrary
{
namespace
{
using namespace AlertInterface;

QJsonValue jsonValue(const QVariant& value)
{
    return value.isValid() ? QJsonValue::fromVariant(value) : QJsonValue(QJsonValue::Null);
}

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
        out.insert(QStringLiteral("default"), jsonValue(member.defaultValue));
        if (!member.description.isEmpty()) {
            out.insert(QStringLiteral("description"), member.description);
        }
        if (!member.category.isEmpty()) {
            out.insert(QStringLiteral("category"), member.category);
        }
        break;
    case Kind::Event:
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

QJsonObject classJson(const char* name, const char* id, const char* progId, const char* kind)
{
    return {{QStringLiteral("name"), QLatin1String(name)},
            {QStringLiteral("id"), QLatin1String(id)},
            {QStringLiteral("progId"), QLatin1String(progId)},
            {QStringLiteral("kind"), QLatin1String(kind)}};
}
} // namespace

QByteArray json()
{
    QJsonArray defaultMembers = membersJson(methods());
    for (const QJsonValue& member : membersJson(properties())) {
        defaultMembers.append(member);
    }
    const QJsonArray interfaces{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("_nxTRAYALERT")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::DefaultInterface)},
                    {QStringLiteral("kind"), QStringLiteral("dispatch")},
                    {QStringLiteral("members"), defaultMembers}},
        QJsonObject{{QStringLiteral("name"), QStringLiteral("__nxTRAYALERT")},
                    {QStringLiteral("id"), QLatin1String(AlertClassIds::EventInterface)},
                    {QStringLiteral("kind"), QStringLiteral("events")},
                    {QStringLiteral("members"), membersJson(events())}},
    };

    QJsonArray sounds;
    for (const auto& [name, value] : {std::pair{"nxTray_Alert", 101}, std::pair{"nxTray_Email", 102},
                                      std::pair{"nxTray_Online", 103}, std::pair{"nxTray_Type", 104}}) {
        sounds.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("value"), value}});
    }
    const QJsonArray enums{
        QJsonObject{{QStringLiteral("name"), QStringLiteral("nxTraySounds")}, {QStringLiteral("values"), sounds}}};

    QJsonObject control
        = classJson("nxTRAYALERT", AlertClassIds::nxTRAYALERT, AlertClassIds::nxTRAYALERTProgId, "control");
    control.insert(QStringLiteral("defaultInterface"), QStringLiteral("_nxTRAYALERT"));
    control.insert(QStringLiteral("eventInterface"), QStringLiteral("__nxTRAYALERT"));
    control.insert(QStringLiteral("propertyPages"), QJsonArray{QStringLiteral("Preview")});
    const QJsonArray classes{
        control,
        classJson("Preview", AlertClassIds::Preview, AlertClassIds::PreviewProgId, "propertyPage"),
        classJson("CDLG", AlertClassIds::CDLG, AlertClassIds::CDLGProgId, "class"),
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
