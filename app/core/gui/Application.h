#pragma once

#include "instance/SingleInstance.h"

#include <QObject>

#include <optional>

#include <memory>

class frmBidlark;
class HotkeyService;
class MessageBoxPrompt;
class SingleInstance;

// The desktop program's run: one instance per user, the desktop services it
// stands on, and the start-up routine Main.
class Application : public QObject
{
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // What the program was started for: Show and Capture come from the
    // desktop entry's actions (--show, --capture).
    using Request = SingleInstance::Request;
    // False when another instance runs (it was asked to show itself, or to
    // capture, as request says).
    bool claimInstance(Request request = Request::Show);
    // Message boxes and global hotkeys for the program (X11 key grabs, or the
    // desktop portal on a Wayland session); tests install their own prompt and
    // hotkey service instead.
    void installDesktopServices();
    // Start-up: trace switch, defaults, splash; once the splash is drawn, the
    // main window loaded hidden, then, for --show or --capture, the window or
    // a capture.
    void Main();
    void setStartRequest(std::optional<Request> request) { m_startRequest = request; }

    frmBidlark* mainWindow() const { return m_main.get(); }

private:
    void loadMainWindow();
    void reportMissingDesktopParts();

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<HotkeyService> m_hotkeys;
    std::unique_ptr<MessageBoxPrompt> m_prompt;
    std::unique_ptr<frmBidlark> m_main;
    std::optional<Request> m_startRequest;
    // Asked by a second start before the main window was built.
    std::optional<Request> m_pendingRequest;
    QString m_missingNotice; // what the window's notice says is missing, empty when nothing
    bool m_missingReported = false;
};
