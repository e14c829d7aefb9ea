/*
 * Holds the tables that describe the control's methods, properties and events, and looks entries
 * up by dispatch identifier. Small builder functions fill in the fields a kind of member has in
 * common, so a table row gives only what differs. methods(), properties() and events() build their
 * table on the first call and return the same list from then on. find and findIn hand out pointers
 * into such lists, while typeName and requiredArguments answer questions about single entries.
 */
#include "AlertInterface.h"

#include "AlertDispatchIds.h"
#include "AlertProperties.h"

namespace AlertInterface
{
namespace
{
// The two flags are byRef and optional, in that order, so the argument is passed by reference and
// must be given; the empty variant means it has no default.
Argument required(const char* name, Type type)
{
    return Argument{QLatin1String(name), type, true, false, QVariant()};
}

// The flag, not the value, marks the argument as optional: picIMAGE of OpenIt has an empty default
// and may still be omitted.
Argument optional(const char* name, Type type, const QVariant& defaultValue)
{
    return Argument{QLatin1String(name), type, true, true, defaultValue};
}

Member method(const char* name, qint32 id, Type result, QList<Argument> arguments)
{
    // The braces fill Member by position. Reordering its fields in the header means changing this
    // line and the matching ones in property() and event().
    return Member{QLatin1String(name), id, Kind::Method, result, std::move(arguments), {}, {}, {}};
}

// Builds a member without arguments. An empty defaultValue means there is no fixed initial value
// to report, as for Font.
Member property(const char* name, qint32 id, Type type, const QVariant& defaultValue, const char* description = "",
                const char* category = "")
{
    Member member{QLatin1String(name), id, Kind::Property, type, {}, defaultValue, {}, {}};
    member.description = QString::fromUtf8(description);
    member.category = QLatin1String(category);
    return member;
}

Member event(const char* name, qint32 id, QList<Argument> arguments)
{
    return Member{QLatin1String(name), id, Kind::Event, Type::Void, std::move(arguments), {}, {}, {}};
}

// MouseDown, MouseMove and MouseUp share this list, so a change here alters the signature of all
// three events.
QList<Argument> mouseArguments()
{
    return {required("AlertReturnValue", Type::String),
            required("Index", Type::Int16),
            required("Button", Type::Int16),
            required("Shift", Type::Int16),
            required("X", Type::Float),
            required("Y", Type::Float)};
}
} // namespace

QString typeName(Type type)
{
    switch (type) {
    case Type::Void:
        return QStringLiteral("void");
    case Type::String:
        return QStringLiteral("string");
    case Type::Bool:
        return QStringLiteral("bool");
    case Type::Int16:
        return QStringLiteral("int16");
    case Type::Int32:
        return QStringLiteral("int32");
    case Type::UInt8:
        return QStringLiteral("uint8");
    case Type::Double:
        return QStringLiteral("double");
    case Type::Float:
        return QStringLiteral("float");
    case Type::Color:
        return QStringLiteral("color");
    case Type::Font:
        return QStringLiteral("font");
    case Type::Picture:
        return QStringLiteral("picture");
    case Type::Object:
        return QStringLiteral("object");
    case Type::Sounds:
        return QStringLiteral("nxTraySounds");
    case Type::Window:
        return QStringLiteral("windowHandle");
    }
    // Reached only by a value outside the enumeration. As the switch has no default label,
    // compilers can warn when a new Type lacks a case.
    return {};
}

const QList<Member>& methods()
{
    namespace Id = AlertDispatchIds;
    // A function-local static is built once, at first use, and C++ makes that initialisation
    // thread-safe. The list is const, so pointers to its entries stay valid until the program's
    // statics are destroyed.
    static const QList<Member> members{
        method("OpenIt", Id::OpenIt, Type::Void,
               {required("Caption", Type::String), optional("ClickReturn", Type::String, QString()),
                optional("picIMAGE", Type::Picture, QVariant()), optional("CloseButton", Type::Bool, true),
                optional("CloseDelay", Type::Int32, 4000)}),
        method("CloseIt", Id::CloseIt, Type::Void, {required("Index", Type::Int16)}),
        method("SetBackPicture", Id::SetBackPicture, Type::Void, {required("p", Type::Picture)}),
        method("GetAlert", Id::GetAlert, Type::Object, {required("Index", Type::Int16)}),
        method("SetAlertTransparent", Id::SetAlertTransparent, Type::Void,
               {required("Index", Type::Int16), required("TransValue", Type::UInt8)}),
    };
    return members;
}

const QList<Member>& properties()
{
    namespace Id = AlertDispatchIds;
    // Defaults that AlertProperties publishes are taken from there. The literal 255, true and
    // false are repeated by hand and must match what InitProperties sets.
    static const QList<Member> members{
        property("BackColor", Id::BackColor, Type::Color, AlertProperties::DefaultBackColor,
                 "Returns/sets the background color used to display text and graphics in an object."),
        property("Font", Id::Font, Type::Font, QVariant(), "Returns a Font object."),
        property("ForeColor", Id::ForeColor, Type::Color, AlertProperties::DefaultForeColor,
                 "Returns/sets the foreground color used to display text and graphics in an object."),
        property("StartTransparency", Id::StartTransparency, Type::UInt8, 255),
        property("EndTransparency", Id::EndTransparency, Type::UInt8, 255),
        property("DefaultIcon", Id::DefaultIcon, Type::Picture, QVariant()),
        property("GradientAdjustment", Id::GradientAdjustment, Type::Double, AlertProperties::DefaultGradientAdjustment,
                 "Adjust to change the effect of the gradient fill.  Close to 10 for light colors, close to 2 for "
                 "darker colors.  1 for center out effect.",
                 "Appearance"),
        property("PlaySound", Id::PlaySound, Type::Bool, true, "Play sound for alert?", "Behavior"),
        property("TextInset", Id::TextInset, Type::Bool, false),
        property("Speed", Id::Speed, Type::Int32, AlertProperties::DefaultSpeed,
                 "Speed delay while animating alert.  Lower numbers for faster speed."),
        property("SoundList", Id::SoundList, Type::Sounds, AlertProperties::DefaultSoundList),
    };
    return members;
}

const QList<Member>& events()
{
    namespace Id = AlertDispatchIds;
    // Event identifiers are small numbers of their own interface, separate from those of methods
    // and properties.
    static const QList<Member> members{
        event("Click", Id::Click,
              {required("AlertReturnValue", Type::String), required("Index", Type::Int16),
               required("TextClicked", Type::Bool)}),
        event("DblClick", Id::DblClick, {required("AlertReturnValue", Type::String), required("Index", Type::Int16)}),
        event("MouseDown", Id::MouseDown, mouseArguments()),
        event("MouseMove", Id::MouseMove, mouseArguments()),
        event("MouseUp", Id::MouseUp, mouseArguments()),
        event("CloseClick", Id::CloseClick,
              {required("AlertReturnValue", Type::String), required("Index", Type::Int16)}),
        event("OpenDone", Id::OpenDone,
              {required("AlerthWnd", Type::Window), required("AlertReturnValue", Type::String),
               required("Index", Type::Int16)}),
        event("CloseDone", Id::CloseDone, {required("AlertReturnValue", Type::String), required("Index", Type::Int16)}),
    };
    return members;
}

// Searches the lists in the order given and returns the first match. The pointer refers into the
// caller's list, so a list passed here must outlive its use.
const Member* findIn(qint32 id, std::initializer_list<const QList<Member>*> lists)
{
    for (const QList<Member>* list : lists) {
        for (const Member& member : *list) {
            if (member.id == id) {
                return &member;
            }
        }
    }
    return nullptr;
}

const Member* find(qint32 id)
{
    // Events are left out: find(1) gives null although Click has identifier 1.
    return findIn(id, {&methods(), &properties()});
}

// Counts the arguments not marked optional: OpenIt has five, four of them optional, which gives 1;
// SetAlertTransparent gives 2. The result is a count without positions, so it tells a caller which
// arguments are needed only while optional ones stand last.
qsizetype requiredArguments(const Member& member)
{
    qsizetype count = 0;
    for (const Argument& argument : member.arguments) {
        count += argument.optional ? 0 : 1;
    }
    return count;
}

} // namespace AlertInterface
