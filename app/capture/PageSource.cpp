/*
 * Picks the source of the browser's pages for a capture. choose asks choice for the setting, then
 * builds either the extension source or the DevTools source, the latter only after its address has
 * been checked. A bad setting or address comes back as a refusal text with null pages.
 */
#include "PageSource.h"

#include "DevToolsAddress.h"
#include "browserpages/DevToolsBrowserPages.h"
#include "browserpages/ExtensionBrowserPages.h"
#include "core/MRegistry.h"
#include "core/Startup.h"

bool PageSource::choice(Choice& chosen, QString& refusal)
{
    const QString value = GetSettingString(Startup::appName(), Startup::servicesSection(),
                                           QStringLiteral("BrowserPages"), QStringLiteral("auto"))
                              .trimmed()
                              .toLower();
    if (value.isEmpty() || value == QLatin1String("auto")) {
        chosen = Choice::Auto;
    } else if (value == QLatin1String("extension")) {
        chosen = Choice::Extension;
    } else if (value == QLatin1String("devtools")) {
        chosen = Choice::DevTools;
    } else {
        // The text shows the value trimmed and in lower case, not as stored. chosen is left
        // untouched.
        refusal = QStringLiteral("The setting BrowserPages must be auto, extension or devtools: %1").arg(value);
        return false;
    }
    return true;
}

PageSource::Chosen PageSource::choose(const PageSkipped& skipped)
{
    Choice chosen = Choice::Auto;
    QString refusal;
    if (!choice(chosen, refusal)) {
        return {nullptr, refusal, QString()};
    }
    // An explicit "extension" is taken without asking whether one is connected; only "auto" asks,
    // and goes on to DevTools if none is.
    if (chosen == Choice::Extension || (chosen == Choice::Auto && ExtensionBrowserPages::connected())) {
        return {std::make_shared<ExtensionBrowserPages>(), QString(), QStringLiteral("extension")};
    }
    const QString address = DevToolsAddress::address();
    const DevToolsBrowserPages::Endpoint endpoint = DevToolsBrowserPages::endpoint(address);
    if (!endpoint.refusal.isEmpty()) {
        return {nullptr, endpoint.refusal, QString()};
    }
    auto pages = std::make_shared<DevToolsBrowserPages>(address);
    // The handler must be set before the pages are handed out, so that no skipped page goes
    // unreported.
    pages->setPageSkippedHandler(skipped);
    return {pages, QString(), QStringLiteral("devtools")};
}
