/*
 * Moves the user's preferences between the controls of the main window, the stored settings and
 * the AppContext globals. The load functions fill the controls; the click handlers write a change
 * back as soon as it is made. The reminder time and the hotkey live in both the store and
 * AppContext, so their handlers update the two together. The hotkey lists are preselected from
 * AppContext, while a hotkey change is judged against the stored pair.
 */
#include "frmBidlark.h"

#include "core/AppContext.h"
#include "core/AppError.h"
#include "core/HotkeyPreferences.h"
#include "core/MRegistry.h"
#include "core/Startup.h"
#include "core/StartupEntry.h"
#include "core/TraceLog.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"
#include "tray/ProgramHotkeys.h"
#include "tray/WindowHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

void frmBidlark::loadHotkeys()
{
    AppContext& context = AppContext::instance();
    traceLog(QStringLiteral("loading all the hotkeys combination into arrays"));
    traceLog(QStringLiteral("loaded Modifiers keys into array"));
    traceLog(QStringLiteral("loaded all KeyName hotkeys into arrays"));
    // Emptied first, so that a second call does not double the entries. Both lists have to be
    // filled before the indexes are set below, because an index selects nothing in an empty box.
    cmbKeys->clear();
    cmbKeys->addItems(HotkeyPreferences::keyNames());
    traceLog(QStringLiteral("loaded cmbKeys"));
    cmbModifier->clear();
    cmbModifier->addItems(HotkeyPreferences::modifierNames());
    traceLog(QStringLiteral("loaded cmbModifiers keys"));

    // The pair comes from AppContext and not from the store, so the globals must be set before
    // this runs.
    const HotkeyPreferences::Selection selection = HotkeyPreferences::selectionFor(context.gModKey, context.gKeyName);
    cmbModifier->setCurrentIndex(selection.modifierIndex);
    traceLog(QStringLiteral("cmbModifier = ") + context.gModKey);
    cmbKeys->setCurrentIndex(selection.keyPosition);
    traceLog(QStringLiteral("cmbKeys = ") + QString::number(selection.keyPosition));
    traceLog(QStringLiteral("Completed loading all hotkey combinations"));
}

void frmBidlark::loadDspReminder()
{
    traceLog(QStringLiteral("Get DisplayAppt Setting"));
    gDisplayAppt = Startup::setting(QStringLiteral("DisplayAppt"));
    gDisplayPopup = Startup::setting(QStringLiteral("DisplayPopup"));
    // Only the exact text "1" ticks a box. Any other value, an empty one included, leaves the box
    // as it is; nothing here unticks it.
    if (gDisplayAppt == QLatin1String("1")) {
        chkDisplay->setChecked(true);
        traceLog(QStringLiteral("Check-on display reminder checkbox"));
    }
    if (gDisplayPopup == QLatin1String("1")) {
        chcDspAlert->setChecked(true);
        traceLog(QStringLiteral("Check-on display MSNpopuup reminder checkbox"));
    }
}

void frmBidlark::loadTimeExpire()
{
    traceLog(QStringLiteral("Getting TimeExpre setting"));
    AppContext& context = AppContext::instance();
    context.gTimeExpire = Startup::timeExpireFrom(Startup::setting(QStringLiteral("TimeExpire")));
    // The box shows the number that came out of the conversion, not the stored text, so the window
    // and AppContext agree.
    txtMinExpire->setText(QString::number(context.gTimeExpire));
    traceLog(QStringLiteral("get TimeExpire settings and load to textbox"));
}

void frmBidlark::loadOnStartup()
{
    traceLog(QStringLiteral("getting LoadOnStartup settings"));
    // The tick follows the start-up entry itself; no setting of its own is kept for it.
    if (!StartupEntry::current().isEmpty()) {
        chkStartup->setChecked(true);
        traceLog(QStringLiteral("Set chkStartup Value to 1"));
    }
}

void frmBidlark::chcDspAlert_Click()
{
    // Stored as "1" or "0", the form that loadDspReminder compares with.
    Startup::saveSetting(QStringLiteral("DisplayPopup"), chcDspAlert->isChecked() ? QStringLiteral("1")
                                                                                 : QStringLiteral("0"));
}

void frmBidlark::chkDisplay_Click()
{
    Startup::saveSetting(QStringLiteral("DisplayAppt"), chkDisplay->isChecked() ? QStringLiteral("1")
                                                                               : QStringLiteral("0"));
}

void frmBidlark::chkStartup_Click()
{
    if (chkStartup->isChecked()) {
        StartupEntry::AddStartupEntry();
    } else {
        StartupEntry::remove();
    }
}

void frmBidlark::Command1_Click()
{
    // Parsed before anything is stored: text that is refused leaves both the setting and
    // gTimeExpire as they were.
    const auto minutes = HotkeyPreferences::parseReminderMinutes(txtMinExpire->text());
    if (!minutes) {
        Prompt::current().ask(QStringLiteral("Please enter the reminder time as a whole number of minutes from 0 to "
                                             "32767."),
            Prompt::Buttons::Ok, Prompt::Icon::Information, Prompt::applicationTitle());
        txtMinExpire->setFocus();
        // With the refused text selected, the next key typed replaces it.
        txtMinExpire->selectAll();
        return;
    }
    Startup::saveSetting(QStringLiteral("TimeExpire"), QString::number(*minutes));
    AppContext::instance().gTimeExpire = *minutes;
    // Shows the number as it was stored, in whatever form it was typed.
    txtMinExpire->setText(QString::number(*minutes));
}

void frmBidlark::cmdChangeHK_Click()
{
    const HotkeyPreferences::Change change = HotkeyPreferences::changeFor(Startup::setting(QStringLiteral("ModKey")),
        Startup::setting(QStringLiteral("KeyName")), cmbModifier->currentIndex(), cmbKeys->currentIndex());
    if (!change.ask) {
        return;
    }
    const Prompt::Answer answer
        = Prompt::current().ask(change.question, Prompt::Buttons::YesNo, Prompt::Icon::None, Prompt::applicationTitle());
    // A question can be asked about a choice that cannot be applied; then even a Yes changes
    // nothing.
    if (answer != Prompt::Answer::Yes || !change.canApply) {
        return;
    }
    AppContext& context = AppContext::instance();
    Startup::saveSetting(QStringLiteral("KeyName"), change.newKeyName);
    Startup::saveSetting(QStringLiteral("ModKey"), change.newModKey);
    // The old hotkeys are released before the new pair is registered for the same window, so that
    // the two sets are not active side by side.
    ProgramHotkeys::unregisterAll(context.gHwndMain);
    WindowHook::instance().remove();
    WindowHook::instance().install(context.gHwndMain);
    ProgramHotkeys::registerAll(context.gHwndMain, change.newModKey, change.newKeyName);
    // Kept in step with the store, since loadHotkeys preselects from these two.
    context.gKeyName = change.newKeyName;
    context.gModKey = change.newModKey;
}

void frmBidlark::openProductWebsite()
{
    // Serves twice: as the default handed to the lookup and as the address after a failed read.
    const QString builtIn = QStringLiteral("https://www.bidlark.com");
    QString address;
    try {
        address = GetSettingString(
            Startup::appName(), Startup::servicesSection(), QStringLiteral("ProductWebsite"), builtIn);
    } catch (const AppError& error) {
        // A settings file that cannot be read leaves the built-in address.
        traceLog(QStringLiteral("cannot read setting ProductWebsite: ") + error.toString());
        address = builtIn;
    }
    if (!ShellOpen::current().open(address)) {
        traceLog(QStringLiteral("could not open ") + address);
    }
}
