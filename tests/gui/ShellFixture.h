#pragma once

#include "core/AppContext.h"
#include "core/Clock.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "core/gui/frmBidlark.h"
#include "hotkeys/HotkeyService.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"
#include "support/ScopedEnv.h"
#include "support/TestFolder.h"
#include "tray/WindowHook.h"
#include "tray/mHotKey.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A fresh program folder with its own autostart folder, scripted message
// boxes, recorded hotkeys and shell opens, and the process-wide hotkey state
// back at its start; everything is put back afterwards.
class ShellFixture : public ::testing::Test
{
protected:
    ShellFixture()
    {
        HotkeyService::setCurrent(&hotkeys);
        Prompt::setCurrent(&prompt);
        ShellOpen::setCurrent(&shell);
        resetHotkeyState();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(1, 23, 45)));
    }

    ~ShellFixture() override
    {
        window.reset();
        resetHotkeyState();
        // The splash closes itself after a second; tests do not wait for it.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("frmSplash")) {
                delete widget;
            }
        }
        HotkeyService::setCurrent(nullptr);
        Prompt::setCurrent(nullptr);
        ShellOpen::setCurrent(nullptr);
    }

    static void resetHotkeyState()
    {
        WindowHook& hook = WindowHook::instance();
        hook.remove();
        hook.clearBindings();
        hook.onCapture = nullptr;
        hook.onShowWindow = nullptr;
        mHotKey::instance().gHotKeyCount = 0;
    }

    static void store(const char* name, const char* value)
    {
        Startup::saveSetting(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    static QString stored(const char* name)
    {
        return GetSettingString(Startup::appName(), Startup::settingsSection(), QString::fromLatin1(name), QString());
    }
    void storeDefaults() { Startup::SaveDefaultSettings(); }

    // What Main does before the window's load: the globals from the store,
    // then the load itself (hidden), of a window whose pages are built as
    // its first opening builds them.
    frmBidlark& loadMainWindow()
    {
        AppContext& context = AppContext::instance();
        context.gKeyName = Startup::setting(QStringLiteral("KeyName"));
        context.gModKey = Startup::setting(QStringLiteral("ModKey"));
        window = std::make_unique<frmBidlark>();
        window->buildWindow();
        window->Form_Load();
        return *window;
    }

    // Contents of a damaged settings file: an unterminated text.
    static QByteArray damagedHive()
    {
        return "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bidlark\\Settings]\n"
               "\"KeyName\"=\"E\n";
    }

    // The pages that are visible, 1 to 7.
    QList<int> visiblePages() const
    {
        QList<int> pages;
        for (int i = 0; i < 7; ++i) {
            if (window->Pic[i]->isVisibleTo(window.get())) {
                pages.append(i + 1);
            }
        }
        return pages;
    }

    QStringList askedTexts() const
    {
        QStringList texts;
        for (const ScriptedPrompt::Asked& asked : prompt.asked()) {
            texts.append(asked.text);
        }
        return texts;
    }

    TestFolder folder;
    ScopedEnv config{"XDG_CONFIG_HOME", QFile::encodeName(folder.file(QStringLiteral("config")))};
    RecordingHotkeyService hotkeys;
    ScriptedPrompt prompt;
    RecordingShellOpen shell;
    std::unique_ptr<frmBidlark> window;
};
