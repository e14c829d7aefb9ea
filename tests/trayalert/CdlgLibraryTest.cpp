#include "AlertClassIds.h"
#include "CdlgConstants.h"
#include "CdlgDispatchIds.h"

#include "controlhost/ControlLibrary.h"
#include "controlhost/ControlRegistration.h"
#include "registry/HiveFileRegistry.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#ifdef TRAYALERT_LIBRARY_FILE
// A host creates the dialog class from the built library by its ProgID and
// calls it late-bound. The library has its own dialogs, so only calls that
// open none are made: a file name too long for the buffer fails before the
// dialog, and the by-reference arguments come back cleared.
TEST(CdlgLibrary, HostCallsTheDialogClassByDispatchIdentifier)
{
    TestFolder folder;
    HiveFileRegistry hive(folder.file(QStringLiteral("settings.hive")));
    const QString library = folder.file(QStringLiteral("libnxTRAYALRTCTL.so"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TRAYALERT_LIBRARY_FILE), library));
    ASSERT_EQ(ControlRegistration::registerClasses(hive,
                                                   {{QLatin1String(AlertClassIds::CDLG), QStringLiteral("CDLG"),
                                                     QLatin1String(AlertClassIds::CDLGProgId)}},
                                                   library),
              ControlResult::S_OK);

    ControlLibrary host(hive);
    ControlObject* dialogs = nullptr;
    ASSERT_EQ(host.createInstance(QLatin1String(AlertClassIds::CDLGProgId), nullptr, nullptr, &dialogs),
              ControlResult::S_OK)
        << host.errorString().toStdString();
    ASSERT_TRUE(dialogs && dialogs->qobject());
    EXPECT_STREQ(dialogs->qobject()->metaObject()->className(), "CDLG");

    QVariant result;
    QString error;
    QVariantList args{QString(261, QLatin1Char('n')),
                      QStringLiteral("title"),
                      true,
                      false,
                      false,
                      false,
                      QStringLiteral("Icons|*.ico"),
                      1};
    ASSERT_EQ(dialogs->invoke(CdlgDispatchIds::VBGetOpenFileName, ControlObject::Call::Method, args, result, error),
              ControlResult::S_OK)
        << error.toStdString();
    EXPECT_EQ(result, false);
    EXPECT_EQ(args.at(0), QString());
    EXPECT_EQ(args.at(1), QString());
    EXPECT_EQ(args.at(6), QString());
    EXPECT_EQ(args.at(7), -1);
    args.clear();
    ASSERT_EQ(dialogs->invoke(CdlgDispatchIds::ExtendedError, ControlObject::Call::PropertyGet, args, result, error),
              ControlResult::S_OK);
    EXPECT_EQ(result, FNERR_INVALIDFILENAME);

    args = {7, 0x00ABCDEF};
    ASSERT_EQ(dialogs->invoke(CdlgDispatchIds::CustomColor, ControlObject::Call::PropertyPut, args, result, error),
              ControlResult::S_OK);
    args = {7};
    ASSERT_EQ(dialogs->invoke(CdlgDispatchIds::CustomColor, ControlObject::Call::PropertyGet, args, result, error),
              ControlResult::S_OK);
    EXPECT_EQ(result, 0x00ABCDEF);
    EXPECT_FALSE(dialogs->isDirty());
    // With its one instance gone, the library can go.
    delete dialogs->qobject();
    EXPECT_EQ(host.freeUnusedLibraries(), 0);
    EXPECT_FALSE(host.isLoaded(library));
}
#endif
