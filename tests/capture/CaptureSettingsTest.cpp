/*
 * Checks that capture settings are read from the services section, trimmed of blanks, with a
 * default when nothing usable is stored. One parameterised test runs once per table row and calls
 * the reader held in that row. A further setting of this kind needs just another row.
 */
#include "capture/DevToolsAddress.h"
#include "capture/EbayDomain.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "support/QtPrinters.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct CaptureSetting {
    const char* name;
    std::function<QString()> read;
    const char* defaultValue;
    const char* stored; // as typed in, blanks included
    const char* seen; // what the reader gives for it
};

class CaptureSettingTest : public testing::TestWithParam<CaptureSetting>
{
protected:
    void store(const QString& section, const QString& value)
    {
        SaveSettingString(Startup::appName(), section, QString::fromLatin1(GetParam().name), value);
    }

    // GoogleTest builds a new fixture for each row, so no row shares this object with another.
    TestFolder m_folder;
};

TEST_P(CaptureSettingTest, IsReadFromServicesWithItsDefault)
{
    const CaptureSetting& setting = GetParam();
    EXPECT_EQ(setting.read(), QString::fromLatin1(setting.defaultValue));

    store(Startup::servicesSection(), QString::fromLatin1(setting.stored));
    EXPECT_EQ(setting.read(), QString::fromLatin1(setting.seen));

    // Blank is the default; a value in the wrong section is not seen.
    store(Startup::servicesSection(), QStringLiteral("  "));
    // The services value is blank now, so a reader that fell back to the settings section would
    // give the stored value, not the default.
    store(Startup::settingsSection(), QString::fromLatin1(setting.stored));
    EXPECT_EQ(setting.read(), QString::fromLatin1(setting.defaultValue));
}

// The setting's name also ends the test's name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Capture, CaptureSettingTest,
    testing::Values(CaptureSetting{"DevToolsAddress", &DevToolsAddress::address, "http://127.0.0.1:9222",
                                   " http://localhost:9333 ", "http://localhost:9333"},
                    CaptureSetting{"EbayDomain", &EbayDomain::domain, "ebay.com", "ebay.de ", "ebay.de"}),
    [](const testing::TestParamInfo<CaptureSetting>& param) { return std::string(param.param.name); });
} // namespace
