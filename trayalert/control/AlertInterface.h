#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

// The members of the tray alert control as late-bound callers and design
// tools see them: methods and properties of its default interface, events of
// its event interface, with their dispatch identifiers, argument names and
// types. The dispatcher takes argument counts and optional defaults from here
// and the type library is written from it.
namespace AlertInterface
{

enum class Type {
    Void,
    String,
    Bool,
    Int16,
    Int32,
    UInt8,
    Double,
    Float,
    Color,
    Font,
    Picture,
    Object,
    Sounds,
    Window
};
enum class Kind { Method, Property, Event };

struct Argument {
    QString name;
    Type type = Type::Void;
    bool byRef = true;
    bool optional = false;
    QVariant defaultValue; // for an optional argument; empty for "no picture"
};

struct Member {
    QString name;
    qint32 id = 0;
    Kind kind = Kind::Method;
    Type type = Type::Void; // a method's result, a property's type
    QList<Argument> arguments;
    QVariant defaultValue; // a property's value in a newly placed control, where it has one
    QString description; // shown by property browsers
    QString category; // property browser category, or empty
};

// The type's name in the type library ("string", "int16", "color", ...).
QString typeName(Type type);

const QList<Member>& methods();
const QList<Member>& properties();
const QList<Member>& events();
// The method or property with dispatch identifier id, or null.
const Member* find(qint32 id);
// The member with dispatch identifier id in any of lists, or null.
const Member* findIn(qint32 id, std::initializer_list<const QList<Member>*> lists);
// The number of arguments a caller must give.
qsizetype requiredArguments(const Member& member);

} // namespace AlertInterface
