#include "PageSource.h"

#include "DevToolsAddress.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "instance/PrivateFolder.h"
#include "network/NetworkBackends.h"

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
    NetworkBackends& backends = NetworkBackends::current();
    // The extension's host listens in the private instance folder of the desktop program.
    const QString folder = PrivateFolder::forInstance(QStringLiteral("bidlark"));
    if (chosen == Choice::Extension
        || (chosen == Choice::Auto && !folder.isEmpty() && backends.isExtensionConnected(folder, nullptr))) {
        return {backends.newExtensionPages(folder), QString(), QStringLiteral("extension")};
    }
    NetworkBackends::DevToolsPages devTools = backends.newDevToolsPages(DevToolsAddress::address(), skipped);
    if (!devTools.pages) {
        return {nullptr, devTools.refusal, QString()};
    }
    return {std::move(devTools.pages), QString(), QStringLiteral("devtools")};
}
