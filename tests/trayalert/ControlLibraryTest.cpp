/*
 * Checks how a host turns a class name into a live control: the registry hive gives the library
 * file, the library gives the object, and the host keeps the library loaded while its controls
 * live. The first test walks through the failures in the order a lookup meets them: class not
 * registered, file missing, entry point missing. The second runs a built control library through
 * registration, creation, property calls, saving, unloading and unregistering. Its steps build on
 * each other, so their order matters.
 */
#include "AlertClassIds.h"
#include "AlertDispatchIds.h"
#include "AlertTypeLibrary.h"

#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlRegistration.h"
#include "controlhost/MemoryPropertyBag.h"
#include "registry/HiveFileRegistry.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QFile>

#include "controlhost/PropertyPage.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace ControlResult;

namespace
{
const QString kProgId = QStringLiteral("nxTRAYALRTCTL.nxTRAYALERT");
const QString kClassId = QLatin1String(AlertClassIds::nxTRAYALERT);

QString defaultText(RegistryHive& hive, const QString& key)
{
    RegistryValue value;
    if (hive.queryValue(Registry::HKEY_CLASSES_ROOT, key, QString(), value) != Registry::ERROR_SUCCESS) {
        return QStringLiteral("<none>");
    }
    return value.text;
}

// The file of a library that is loaded but is no control library.
QString qtCoreFile()
{
    Dl_info info{};
    // Looks up which loaded file holds the function qVersion. A zero result means no file was
    // found, and the caller asserts that the returned name is not empty.
    if (dladdr(reinterpret_cast<const void*>(&qVersion), &info) == 0) {
        return {};
    }
    return QFile::decodeName(info.dli_fname);
}

// The hive file lies inside the folder, so folder must be declared first: members are built in
// this order and destroyed in reverse.
struct ClassesHive {
    TestFolder folder;
    HiveFileRegistry hive{folder.file(QStringLiteral("settings.hive"))};

    void registerAs(const QString& library)
    {
        // A failed ASSERT in a helper leaves only the helper, so the calling test would go on with
        // the class unregistered.
        ASSERT_EQ(
            ControlRegistration::registerClasses(hive, {{kClassId, QStringLiteral("nxTRAYALERT"), kProgId}}, library),
            S_OK);
    }
};
} // namespace

TEST(ControlLibrary, ClearErrorsForWhatIsMissing)
{
    ClassesHive classes;
    ControlLibrary host(classes.hive);
    // Starts as a non-null pointer that is never followed, so the null check below proves that a
    // failed createInstance clears its output.
    ControlObject* instance = reinterpret_cast<ControlObject*>(1);
    EXPECT_EQ(host.createInstance(kProgId, nullptr, nullptr, &instance), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(instance, nullptr);
    EXPECT_TRUE(host.errorString().contains(kProgId)) << host.errorString().toStdString();
    EXPECT_EQ(host.createInstance(kClassId, nullptr, nullptr, &instance), REGDB_E_CLASSNOTREG);

    // The class is now registered, but no such file was made. The lookup succeeds and the load
    // fails, which must give a different code from an unknown class.
    classes.registerAs(classes.folder.file(QStringLiteral("gone.so")));
    EXPECT_EQ(host.createInstance(kProgId, nullptr, nullptr, &instance), MOD_NOT_FOUND);
    EXPECT_FALSE(host.errorString().isEmpty());

    const QString notAControlLibrary = qtCoreFile();
    ASSERT_FALSE(notAControlLibrary.isEmpty());
    // Registering the same class again replaces its library path. This file does load, so the host
    // gets as far as looking for the entry points.
    classes.registerAs(notAControlLibrary);
    EXPECT_EQ(host.createInstance(kProgId, nullptr, nullptr, &instance), PROC_NOT_FOUND);
    EXPECT_TRUE(host.errorString().contains(QStringLiteral("DllRegisterServer"))) << host.errorString().toStdString();
    // Although this file is in use by the test program itself, the host must not count a library
    // it refused as one of its own.
    EXPECT_FALSE(host.isLoaded(notAControlLibrary));
}

#ifdef TRAYALERT_LIBRARY_FILE
// The built library as a host meets it: copied into a folder of its own, it
// registers itself in the hive beside it and is loaded from there by class.
TEST(ControlLibrary, TheBuiltLibraryRegistersServesAndUnloads)
{
    ClassesHive classes;
    const QString library = classes.folder.file(QStringLiteral("libnxTRAYALRTCTL.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAYALERT_LIBRARY_FILE), library));
    // The test's own handle, apart from the host's.
    void* entryPoints = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(entryPoints) << dlerror();
    const auto registerServer = reinterpret_cast<DllRegisterServerFn>(dlsym(entryPoints, "DllRegisterServer"));
    const auto unregisterServer = reinterpret_cast<DllUnregisterServerFn>(dlsym(entryPoints, "DllUnregisterServer"));
    const auto canUnloadNow = reinterpret_cast<DllCanUnloadNowFn>(dlsym(entryPoints, "DllCanUnloadNow"));
    // These pointers lead into the library's code and may be called only until entryPoints is
    // closed near the end.
    ASSERT_TRUE(registerServer && unregisterServer && canUnloadNow);
    // Nothing but the entry points leaves the library.
    EXPECT_FALSE(dlsym(entryPoints, "_ZN11nxTRAYALERTC1EP7QWidget"));

    ASSERT_EQ(registerServer(), S_OK);
    HiveFileRegistry& hive = classes.hive;
    const QString clsid = QStringLiteral("CLSID\\") + kClassId;
    // The library wrote these keys itself, so reading them here shows that its registration
    // reaches the hive object the host will use.
    EXPECT_EQ(defaultText(hive, clsid), QStringLiteral("nxTRAYALERT"));
    EXPECT_EQ(defaultText(hive, clsid + QStringLiteral("\\InprocServer32")), library);
    EXPECT_EQ(defaultText(hive, clsid + QStringLiteral("\\ProgID")), kProgId);
    EXPECT_EQ(defaultText(hive, kProgId + QStringLiteral("\\CLSID")), kClassId);
    EXPECT_EQ(defaultText(hive, QStringLiteral("nxTRAYALRTCTL.CDLG\\CLSID")), QLatin1String(AlertClassIds::CDLG));

    ControlLibrary host(hive);
    ControlObject* control = nullptr;
    ASSERT_EQ(host.createInstance(kProgId, nullptr, nullptr, &control), S_OK) << host.errorString().toStdString();
    ASSERT_TRUE(control && control->qobject());
    EXPECT_TRUE(host.isLoaded(library));
    EXPECT_STREQ(control->qobject()->metaObject()->className(), "nxTRAYALERT");

    QVariantList args{500};
    QVariant result;
    QString error;
    ASSERT_EQ(control->invoke(AlertDispatchIds::Speed, ControlObject::Call::PropertyPut, args, result, error), S_OK);
    // The put hands back the value the control kept: 500 is above the top of the range, so the
    // argument becomes 100.
    EXPECT_EQ(args.at(0), 100);
    // A get takes no arguments. The same empty list serves the get on the second control below.
    args.clear();
    ASSERT_EQ(control->invoke(AlertDispatchIds::Speed, ControlObject::Call::PropertyGet, args, result, error), S_OK);
    EXPECT_EQ(result, 100);
    EXPECT_TRUE(control->isDirty());
    MemoryPropertyBag saved;
    // Saving also clears the dirty mark that the put had set.
    control->saveProperties(saved);
    EXPECT_EQ(saved.value(QStringLiteral("Speed")), 100);
    EXPECT_FALSE(control->isDirty());

    // A second control loaded from the saved form.
    ControlObject* loaded = nullptr;
    // Created by class id this time, where the first control used the program id. Both forms must
    // lead to the same class.
    ASSERT_EQ(host.createInstance(kClassId, nullptr, &saved, &loaded), S_OK) << host.errorString().toStdString();
    ASSERT_EQ(loaded->invoke(AlertDispatchIds::Speed, ControlObject::Call::PropertyGet, args, result, error), S_OK);
    EXPECT_EQ(result, 100);

    QByteArray json;
    ASSERT_EQ(host.typeLibrary(kProgId, json), S_OK);
    EXPECT_EQ(json, AlertTypeLibrary::json());
    // The property page: a widget with the page side, and ExecuteLink by its identifier.
    ControlObject* page = nullptr;
    ASSERT_EQ(host.createInstance(QStringLiteral("nxTRAYALRTCTL.Preview"), nullptr, nullptr, &page), S_OK)
        << host.errorString().toStdString();
    ASSERT_TRUE(page->propertyPage());
    EXPECT_EQ(page->propertyPage()->caption(), QStringLiteral("Preview"));
    // The page widget and the control object are one QObject, so the single delete below releases
    // both.
    EXPECT_EQ(static_cast<QObject*>(page->propertyPage()->widget()), page->qobject());
    QVariantList link{QString()};
    EXPECT_EQ(page->invoke(0x60030001, ControlObject::Call::Method, link, result, error), S_OK);
    QVariantList none;
    // A known identifier without its argument and an unknown identifier with one give different
    // errors.
    EXPECT_EQ(page->invoke(0x60030001, ControlObject::Call::Method, none, result, error), DISP_E_PARAMNOTOPTIONAL);
    EXPECT_EQ(page->invoke(0x60030002, ControlObject::Call::Method, link, result, error), DISP_E_MEMBERNOTFOUND);
    // With the page gone, only control and loaded still hold the library.
    delete page->qobject();

    // The library stays while a control lives.
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    delete control->qobject();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    // The result counts the libraries still held, not those released: it is 1 while loaded lives
    // and 0 at the end.
    EXPECT_EQ(host.freeUnusedLibraries(), 1);
    delete loaded->qobject();
    EXPECT_EQ(canUnloadNow(), S_OK);

    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_FALSE(hive.keyExists(Registry::HKEY_CLASSES_ROOT, clsid));
    EXPECT_FALSE(hive.keyExists(Registry::HKEY_CLASSES_ROOT, kProgId));
    // The parent key goes as well, since the library's own classes were all it held.
    EXPECT_FALSE(hive.keyExists(Registry::HKEY_CLASSES_ROOT, QStringLiteral("CLSID")));
    QString classId;
    QString path;
    // The host still has the library loaded here, yet the lookup must follow the hive and no
    // longer find the class.
    EXPECT_EQ(host.findClass(kProgId, classId, path), REGDB_E_CLASSNOTREG);

    // The host lets go first, then the test closes its own handle. Only after both can the check
    // below tell whether something else keeps the library mapped.
    EXPECT_EQ(host.freeUnusedLibraries(), 0);
    EXPECT_FALSE(host.isLoaded(library));
    dlclose(entryPoints);
    // Let go of, but still mapped: the library's objects that live on in the
    // application are deleted with it at the end of the program.
    void* stillMapped = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_TRUE(stillMapped);
    // RTLD_NOLOAD loads nothing, but on success it adds a reference, which has to be given back.
    if (stillMapped) {
        dlclose(stillMapped);
    }
}
#endif
