#include "Application.h"

#include "core/AppContext.h"
#include "core/AppError.h"
#include "core/Startup.h"
#include "core/TraceLog.h"
#include "desktopsession/DesktopSession.h"
#include "desktopsession/gui/DisplayFlush.h"
#include "frmBidlark.h"
#include "frmSplash.h"
#include "hotkeys/PortalHotkeyService.h"
#include "hotkeys/gui/X11HotkeyService.h"
#include "instance/SingleInstance.h"
#include "prompt/gui/MessageBoxPrompt.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

namespace
{
// How long the main window waits for the splash to be exposed.
constexpr int kMainWindowFallbackMs = 250;
} // namespace

Application::Application()
    : m_instance(std::make_unique<SingleInstance>(QStringLiteral("bidlark")))
{
}

Application::~Application()
{
    if (m_prompt) {
        Prompt::setCurrent(nullptr);
    }
    if (m_hotkeys) {
        HotkeyService::setCurrent(nullptr);
    }
}

bool Application::claimInstance(Request request)
{
    m_instance->setRequest(request);
    if (!m_instance->claim()) {
        return false;
    }
    connect(m_instance.get(), &SingleInstance::activationRequested, this, [this] {
        if (m_main) {
            m_main->showMainWindow();
        } else {
            m_pendingRequest = Request::Show;
        }
    });
    connect(m_instance.get(), &SingleInstance::captureRequested, this, [this] {
        if (m_main) {
            m_main->RememberAuction();
        } else {
            m_pendingRequest = Request::Capture;
        }
    });
    return true;
}

void Application::installDesktopServices()
{
    m_prompt = std::make_unique<MessageBoxPrompt>();
    Prompt::setCurrent(m_prompt.get());
    // Key grabs on an X server inside a Wayland session (XWayland) only see
    // the keys typed into X11 windows: there the desktop portal binds them.
    if (DesktopSession::isWayland(QProcessEnvironment::systemEnvironment())) {
        m_hotkeys = std::make_unique<PortalHotkeyService>();
    } else {
        m_hotkeys = std::make_unique<X11HotkeyService>();
    }
    HotkeyService::setCurrent(m_hotkeys.get());
    connect(m_hotkeys.get(), &HotkeyService::keyboardRemapped, this, [service = m_hotkeys.get()] {
        const QString inactive = service->reason();
        traceLog(QStringLiteral("hot keys grabbed again for the new keyboard layout")
                 + (inactive.isEmpty() ? QString() : QStringLiteral("; ") + inactive));
    });
    connect(m_hotkeys.get(), &HotkeyService::notice, this,
            [](const QString& message) { traceLog(QStringLiteral("hot keys: ") + message); });
    connect(m_hotkeys.get(), &HotkeyService::availabilityReported, this, [this](bool available) {
        if (!available) {
            traceLog(QStringLiteral("hot keys not bound: ") + m_hotkeys->reason());
        }
        if (m_main) {
            reportMissingDesktopParts();
        }
    });
}

void Application::Main()
{
    AppContext& context = AppContext::instance();

    context.gDebug = Startup::readDebugSwitch();
    traceLog(QStringLiteral("Beginning application"));
    // Whether the calendar answers is asked once the window exists (below).
    traceLog(QStringLiteral("Checkign if aplication OUTLOOK.EXE si isntalled"));
    // A settings file that cannot be read or written is kept as it is; the
    // program runs on its built-in defaults and says so once.
    bool settingsReported = false;
    const auto reportSettingsFailure = [&settingsReported](const AppError& error) {
        traceLog(QStringLiteral("Error Occured: ") + error.description());
        if (settingsReported) {
            return;
        }
        settingsReported = true;
        Prompt::current().ask(QStringLiteral("Bidlark cannot use its settings file (%1). It starts with its built-in "
                                             "defaults, and the file is left as it is.")
                                  .arg(error.toString()),
                              Prompt::Buttons::Ok, Prompt::Icon::Exclamation, Prompt::applicationTitle());
    };
    try {
        Startup::SaveDefaultSettings();
    } catch (const AppError& error) {
        reportSettingsFailure(error);
    }

    // The splash is on screen first; the main window is built (hidden) once
    // the splash is exposed, so that nothing delays the program's first
    // sight. Where no exposure is reported a short timer goes on instead.
    auto* splash = new frmSplash();
    connect(splash, &frmSplash::onScreen, this, &Application::loadMainWindow);
    QTimer::singleShot(kMainWindowFallbackMs, this, &Application::loadMainWindow);
    splash->show();
}

void Application::loadMainWindow()
{
    if (m_main) {
        return;
    }
    DesktopSession::flushDisplay();
    AppContext& context = AppContext::instance();
    m_main = std::make_unique<frmBidlark>();
    connect(m_main.get(), &frmBidlark::exitRequested, qApp, [] { QCoreApplication::exit(0); });

    context.gKeyName = Startup::setting(QStringLiteral("KeyName"));
    context.gModKey = Startup::setting(QStringLiteral("ModKey"));
    context.gTimeExpire = Startup::timeExpireFrom(Startup::setting(QStringLiteral("TimeExpire")));
    traceLog(QStringLiteral("Retreived Registry values"));

    // The window rests in the notification area: its pages are built, and
    // the calendar asked whether it answers, when it is first shown.
    m_main->Form_Load();

    reportMissingDesktopParts();
    // A second start while the window was being built asked for the window
    // or a capture: it is served as a start request would be.
    const std::optional<Request> request = m_pendingRequest ? m_pendingRequest : m_startRequest;
    if (request == Request::Show) {
        m_main->showMainWindow();
    } else if (request == Request::Capture) {
        QTimer::singleShot(0, m_main.get(), [main = m_main.get()] { main->RememberAuction(); });
    }
}

void Application::reportMissingDesktopParts()
{
    // Called at start and again whenever the hotkeys' state is learned later
    // (from the desktop portal): the notice follows it, and each new notice is
    // printed and logged; the window opens for a missing notification area
    // only at the first.
    QStringList missing;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        missing << QStringLiteral("This desktop has no notification area: Bidlark keeps running when this window is "
                                  "closed. Press Ctrl+P or start Bidlark again to bring it back, and Exit to end it.");
    }
    if (!HotkeyService::current().isAvailable()) {
        missing << QStringLiteral("Global hotkeys are not available on this desktop (%1); everything else works.")
                       .arg(HotkeyService::current().reason());
    }
    const QString notice = missing.join(QLatin1Char(' '));
    if (notice == m_missingNotice) {
        return;
    }
    if (missing.isEmpty()) {
        m_main->withdrawNotice(m_missingNotice);
        m_missingNotice.clear();
        return;
    }
    const bool firstReport = !m_missingReported;
    m_missingNotice = notice;
    m_missingReported = true;
    for (const QString& line : std::as_const(missing)) {
        std::fprintf(stderr, "bidlark: %s\n", qPrintable(line));
        traceLog(line);
    }
    m_main->showNotice(notice, !QSystemTrayIcon::isSystemTrayAvailable());
    if (firstReport && !QSystemTrayIcon::isSystemTrayAvailable()) {
        m_main->showMainWindow();
    }
}
