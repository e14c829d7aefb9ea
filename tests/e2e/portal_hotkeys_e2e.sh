#!/usr/bin/env bash
# End-to-end test of the hotkeys on a Wayland session, through a stand-in for
# the desktop portal's GlobalShortcuts interface on a private session bus. The
# program draws on a virtual X screen; XDG_SESSION_TYPE=wayland makes it take
# the portal, as it does on a Wayland desktop:
#   - start-up binds the capture and show-window shortcuts with their
#     preferred triggers, and grabs nothing on the X server;
#   - the portal's Activated signal for the capture shortcut runs the capture,
#     for the show-window shortcut it shows the main window;
#   - a hotkey changed on the HotKey page binds again with the new trigger
#     (in a new session; the old one is closed) and the new binding works;
#   - an activation of a shortcut the program never bound changes nothing;
#   - without a portal the window says that global hotkeys are not available.
# Usage: portal_hotkeys_e2e.sh BIDLARK BIDLARK_CLI FAKE_PORTAL GRAB_PROBE
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 fake_portal=$3 probe=$4

for tool in Xvfb xdotool xdpyinfo dbus-daemon dbus-send; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
app='' portal='' bus_pid=''
trap 'kill $app $portal $bus_pid 2>/dev/null; xsession_stop; rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$work/prog"
"$cli" --folder "$work/prog" settings set KeyName E ModKey 1 >/dev/null
"$cli" --folder "$work/prog" ini "$work/prog/bidlark.ini" set General debug 1 >/dev/null
log=$work/prog/log.log

# A session bus of this test's own.
{ read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
[ -n "$bus_address" ] || { echo "dbus-daemon did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS=$bus_address

start_portal()
{
    "$fake_portal" >"$work/portal.log" 2>&1 &
    portal=$!
    wait_for "grep -q ready '$work/portal.log'" 10
}

start_bidlark()
{
    env -u WAYLAND_DISPLAY XDG_SESSION_TYPE=wayland XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" \
        "$work/prog/Bidlark" >"$work/out.log" 2>&1 &
    app=$!
}

# Asks the stand-in to send Activated for a shortcut of the session bound last.
activate()
{
    dbus-send --session --dest=org.freedesktop.portal.Desktop --type=method_call --print-reply \
        /control org.bidlark.test.PortalControl.Activate "string:$1" | grep -q 'boolean true'
}

captures() { grep -c "capture requested" "$log"; }
binds() { grep -c '^bind ' "$work/portal.log"; }

xsession_start || exit 1
check "the stand-in portal serves on the private bus" start_portal
start_bidlark

check "start-up binds both shortcuts with their triggers" \
    "wait_for \"grep -q '^bind .* capture=CTRL+E show-window=CTRL+P$' '$work/portal.log'\" 20"
check "the trace says the hotkeys are bound through the portal" \
    "wait_for 'grep -q \"hot keys bound through the desktop portal\" \"$log\"' 10"
check "nothing is grabbed on the X server" "'$probe' ctrl e && '$probe' ctrl p"
check "no notice about missing hotkeys" "! grep -q 'Global hotkeys are not available' '$work/out.log'"

check "Activated for the capture shortcut runs the capture" \
    "activate capture && wait_for '[ \$(captures) -eq 1 ]' 10"
check "main window starts hidden" "! window_viewable 'Bidlark Application'"
check "Activated for the show-window shortcut shows the main window" \
    "activate show-window && wait_for \"window_viewable 'Bidlark Application'\" 10"

# Change the capture hotkey to Alt+Z on the HotKey page, with the keyboard.
win=$(xdotool search --onlyvisible --name '^Bidlark Application$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 100)) $((Y + 12)) click 1   # the "HotKey" tab
sleep 0.4
xdotool key Tab          # "Display alerts when reminders are added to outlook"
xdotool key Tab          # modifier list
xdotool key Home         # "Alt"
xdotool key Tab          # key list
xdotool type z           # "Z"
xdotool key Tab          # Apply
xdotool key space
sleep 0.8
xdotool key Return       # "Are you Sure ...": Yes
check "the new choice is stored" \
    "wait_for '[ \"\$(\"$cli\" --folder \"$work/prog\" settings get KeyName)\" = Z ]' 10"
check "the change binds again, once, with the new trigger" \
    "wait_for \"grep -q '^bind .* capture=ALT+Z show-window=CTRL+P$' '$work/portal.log'\" 10 && [ \$(binds) -eq 2 ]"
first_session=$(grep -m1 '^bind ' "$work/portal.log" | cut -d' ' -f2)
check "the first session is closed" "grep -qx 'close $first_session' '$work/portal.log'"
check "Activated for the capture shortcut runs the capture after the change" \
    "activate capture && wait_for '[ \$(captures) -eq 2 ]' 10"

check "an activation of a shortcut never bound is logged and ignored" \
    "activate stranger && wait_for 'grep -q \"unknown shortcut \\\"stranger\\\"\" \"$log\"' 10 && [ \$(captures) -eq 2 ]"
check "the program still runs" "kill -0 $app"

# Without a portal on the bus the hotkeys cannot be bound and the window says so.
kill "$app" "$portal"
wait "$app" "$portal" 2>/dev/null
app='' portal=''
start_bidlark
check "without a portal the program says hotkeys are not available" \
    "wait_for \"grep -q 'Global hotkeys are not available on this desktop (no desktop portal' '$work/out.log'\" 20"
check "the trace says why" "grep -q 'hot keys not bound: no desktop portal' '$log'"

if [ "$failures" -ne 0 ]; then
    echo "--- program output"; cat "$work/out.log"
    echo "--- portal"; cat "$work/portal.log"
    echo "--- trace"; cat "$log"
fi
echo "portal hotkeys end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
