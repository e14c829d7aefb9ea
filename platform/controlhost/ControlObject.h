#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class PropertyBag;
class PropertyPage;
class QObject;
class QWidget;

// Control hosting across a library boundary: a host loads a control library
// (see ControlLibrary), asks it for the class object of a class identifier
// and creates instances through it. An instance is reached late-bound, by
// dispatch identifier, and raises its events as Qt signals of qobject(),
// which the library's type library lists with their identifiers.
class ControlObject
{
public:
    enum class Call { Method, PropertyGet, PropertyPut };

    virtual ~ControlObject() = default;

    // The instance as a QObject (a QWidget for a control): its signals are the
    // events. Deleting it ends the instance.
    virtual QObject* qobject() = 0;
    // Calls member dispId. Arguments are by reference where the member says
    // so: the member may change args in place. A property put takes the new
    // value as the last argument. Returns 0, or an error number with its
    // description in error.
    virtual qint32 invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error) = 0;
    // The instance's stored form, written when the host saves its window.
    virtual void saveProperties(PropertyBag& bag) = 0;
    // A property changed since the instance was created, loaded or saved.
    virtual bool isDirty() const = 0;
    // The instance's property-page side, when the class is a property page.
    virtual PropertyPage* propertyPage() { return nullptr; }
};

// A library's class object for one class: creates its instances.
class ClassObject
{
public:
    virtual ~ClassObject() = default;

    // A new instance: a control on parent, loaded from stored, or newly placed
    // when stored is null. The instance belongs to parent (or to the caller
    // when parent is null).
    virtual ControlObject* createInstance(QWidget* parent, const PropertyBag* stored) = 0;
};

// Results of the library entry points.
namespace ControlResult
{
constexpr qint32 S_OK = 0;
constexpr qint32 S_FALSE = 1;
constexpr qint32 E_FAIL = qint32(0x80004005u);
constexpr qint32 E_POINTER = qint32(0x80004003u);
constexpr qint32 CLASS_E_CLASSNOTAVAILABLE = qint32(0x80040111u);
constexpr qint32 SELFREG_E_CLASS = qint32(0x80040201u);
constexpr qint32 REGDB_E_CLASSNOTREG = qint32(0x80040154u);
// The library file cannot be loaded, or lacks an entry point (Windows codes 126 and 127 as results).
constexpr qint32 MOD_NOT_FOUND = qint32(0x8007007Eu);
constexpr qint32 PROC_NOT_FOUND = qint32(0x8007007Fu);
// Results of invoke besides the control's own error numbers.
constexpr qint32 DISP_E_MEMBERNOTFOUND = qint32(0x80020003u);
constexpr qint32 DISP_E_BADPARAMCOUNT = qint32(0x8002000Eu);
constexpr qint32 DISP_E_PARAMNOTOPTIONAL = qint32(0x8002000Fu);
} // namespace ControlResult

// The entry points every control library exports (C linkage):
//   qint32 DllRegisterServer();      records the library's classes in the settings hive
//   qint32 DllUnregisterServer();    removes them again
//   qint32 DllGetClassObject(const char* classId, ClassObject** object);
//   qint32 DllCanUnloadNow();        S_OK when no instance lives, else S_FALSE
// and, for hosts and design tools:
//   const char* DllGetTypeLibrary(); its type library as JSON text (UTF-8)
extern "C" {
using DllRegisterServerFn = qint32 (*)();
using DllUnregisterServerFn = qint32 (*)();
using DllGetClassObjectFn = qint32 (*)(const char* classId, ClassObject** object);
using DllCanUnloadNowFn = qint32 (*)();
using DllGetTypeLibraryFn = const char* (*)();
}
