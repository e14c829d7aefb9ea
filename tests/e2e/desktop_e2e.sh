#!/usr/bin/env bash
# End-to-end test of the desktop program on a virtual X screen:
#   - the stored capture hotkey is grabbed and runs the capture; Ctrl+P shows the main window;
#   - a hotkey changed on the HotKey page replaces the old one, which is free again;
#   - Exit from the tray menu ends the process and frees both combinations;
#   - a second start shows the running one's window and ends;
#   - at rest in the notification area it has built no page and opened no font; the first opening
#     builds the pages, and the bid list's images are read from the program folder.
# Usage: desktop_e2e.sh BIDLARK BIDLARK_CLI GRAB_PROBE
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 probe=$3

for tool in Xvfb xdotool xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
trap 'xsession_stop; kill $app 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$work/prog"
cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$work/prog/"
"$cli" --folder "$work/prog" settings set KeyName R ModKey 0 TimeExpire 720 >/dev/null
"$cli" --folder "$work/prog" ini "$work/prog/bidlark.ini" set General debug 1 >/dev/null
log=$work/prog/log.log

xsession_start || exit 1
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >"$work/out.log" 2>&1 &
app=$!

check "start-up registers the hotkeys" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 15"
sleep 0.5
# The grabs reach the X server once the program's event loop runs: wait for them.
check "stored capture hotkey Alt+R is grabbed" "wait_for \"! '$probe' alt r\" 10"
check "Ctrl+P is grabbed" "wait_for \"! '$probe' ctrl p\" 10"
check "Ctrl+E (not chosen) is free" "'$probe' ctrl e"
check "at rest no page is built" "! grep -q 'building the window' '$log'"
# fontconfig maps its caches and FreeType the font files as the first text is laid out.
check "at rest no font is open" "! grep -Eq '\.cache-[0-9]+$|/share/fonts/' /proc/$app/maps"

xdotool key alt+r
check "Alt+R runs the capture" "wait_for 'grep -q \"capture requested\" \"$log\"' 5"

check "main window starts hidden" "! window_viewable 'Bidlark Application'"
xdotool key ctrl+p
check "Ctrl+P shows the main window" "wait_for \"window_viewable 'Bidlark Application'\" 5"
check "the first opening builds the pages and sets up the bid list with its images" \
    "grep -q 'Added columns for bidListView' '$log' && ! grep -q 'cannot read image' '$log'"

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
sleep 0.8
check "the new choice is stored" "[ \"\$('$cli' --folder '$work/prog' settings get KeyName)\" = Z ]"
check "Alt+Z is grabbed after the change" "! '$probe' alt z"
check "Alt+R is free again" "'$probe' alt r"
check "Ctrl+P is still grabbed" "! '$probe' ctrl p"

# Exit through the tray menu: right-click the icon, then the menu's E&xit.
if xdotool search --name 'panel' >/dev/null 2>&1 || pgrep -x trayer >/dev/null; then
    xdotool mousemove 1012 752 click 3
    sleep 0.6
    xdotool key x
fi
check "Exit ends the process" "wait_for '! kill -0 $app' 10"
check "Ctrl+P is free after Exit" "'$probe' ctrl p"
check "Alt+Z is free after Exit" "'$probe' alt z"

# One instance per user: a later start shows the running one's window and ends.
kill $app 2>/dev/null && wait $app 2>/dev/null
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >>"$work/out.log" 2>&1 &
app=$!
check "a new start loads hidden" \
    "wait_for '[ \$(grep -c \"loading hot keys\" \"$log\") -ge 2 ]' 15 && ! window_viewable 'Bidlark Application'"
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >>"$work/out.log" 2>&1 &
second=$!
check "a second start ends" "wait_for '! kill -0 $second' 10"
wait $second
second_status=$?
check "a second start ends with status 0" "[ $second_status -eq 0 ]"
check "a second start shows the running one's window" "wait_for \"window_viewable 'Bidlark Application'\" 5"
check "the running one keeps running" "kill -0 $app"

if [ "$failures" -ne 0 ]; then
    echo "--- program output"; cat "$work/out.log"
    echo "--- trace"; cat "$log"
fi
echo "desktop end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
