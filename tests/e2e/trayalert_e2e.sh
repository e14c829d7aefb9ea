#!/usr/bin/env bash
# End-to-end test of the tray alert library on a virtual X screen with a
# panel at the bottom: the demo host loads the library by class (registering
# it beside itself first), opens three alerts and prints the events; xdotool
# clicks on the text, below it and on a close glyph, and one alert closes by
# its timer.
# Usage: trayalert_e2e.sh DEMO LIBRARY
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
demo=$1 library=$2

for tool in Xvfb xdotool xdpyinfo xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
trap 'xsession_stop; kill $app 2>/dev/null; rm -rf "$work"' EXIT
cp "$demo" "$library" "$work/"
out=$work/events.log

xsession_start || exit 1
# The panel's strip: the work area ends 32 pixels above the screen's bottom.
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1024,736

"$work/trayalert-demo" --silent --delay 0,0,1500 "First alert|two lines" "Second alert" "Third alert" \
    >"$out" 2>"$work/err.log" &
app=$!

check "the library registers itself and the control is created" "wait_for 'grep -q \"^created\" \"$out\"' 10"
check "the library's class is in the hive beside it" "grep -qi 'nxTRAYALRTCTL.nxTRAYALERT' '$work/settings.hive'"
check "three alerts rise, in order" "wait_for 'grep -q \"^OpenDone 3 alert-3\" \"$out\"' 10"
check "OpenDone of 1 and 2 came first" \
    "[ \"\$(grep '^OpenDone' '$out' | cut -d' ' -f2 | tr -d '\n')\" = 123 ]"

geometry() { grep "^Geometry $1 " "$out" | tail -n 1 | cut -d' ' -f3-; }
read -r x1 y1 w1 h1 <<<"$(geometry 1)"
read -r x2 y2 w2 h2 <<<"$(geometry 2)"
read -r x3 y3 w3 h3 <<<"$(geometry 3)"
echo "alert 1 at $x1,$y1 ${w1}x$h1; alert 2 at $x2,$y2 ${w2}x$h2; alert 3 at $x3,$y3 ${w3}x$h3"
check "alert 1 stands on the work area's bottom" "[ $((y1 + h1)) -eq 736 ]"
check "alert 1 ends 24 pixels (360 twips) left of the screen's edge" "[ $((x1 + w1)) -eq 1000 ]"
check "alert 2 stands on alert 1" "[ $((y2 + h2)) -eq $y1 ]"
check "alert 3 stands on alert 2" "[ $((y3 + h3)) -eq $y2 ]"

# A click in the middle of alert 1 is on its text; one near its bottom is not.
xdotool mousemove $((x1 + w1 / 2)) $((y1 + h1 / 2)) click 1
check "a click on the text gives TextClicked true" \
    "wait_for 'grep -q \"^Click 1 alert-1 TextClicked=true\" \"$out\"' 5"
check "MouseDown and MouseUp came before it with the left button" \
    "grep -q '^MouseDown 1 alert-1 Button=1' '$out' && grep -q '^MouseUp 1 alert-1 Button=1' '$out'"
xdotool mousemove $((x1 + w1 / 2)) $((y1 + h1 - 7)) click 1
check "a click below the text gives TextClicked false" \
    "wait_for 'grep -q \"^Click 1 alert-1 TextClicked=false\" \"$out\"' 5"

# The close glyph of alert 2.
read -r gx gy gw gh <<<"$(grep '^CloseGlyph 2 ' "$out" | tail -n 1 | cut -d' ' -f3-)"
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2)) click 1
check "the close glyph gives CloseClick, then CloseDone" \
    "wait_for 'grep -q \"^CloseDone 2 alert-2\" \"$out\"' 5 && \
     [ \$(grep -n '^CloseClick 2 alert-2' '$out' | cut -d: -f1) -lt \$(grep -n '^CloseDone 2' '$out' | cut -d: -f1) ]"
check "alert 3 closes by its timer, without a click" \
    "wait_for 'grep -q \"^CloseDone 3 alert-3\" \"$out\"' 6 && ! grep -q '^CloseClick 3' '$out'"

read -r gx gy gw gh <<<"$(grep '^CloseGlyph 1 ' "$out" | tail -n 1 | cut -d' ' -f3-)"
xdotool mousemove $((gx + gw / 2)) $((gy + gh / 2)) click 1
check "alert 1 closes by its glyph and the demo ends" "wait_for '! kill -0 $app' 8"
# A demo that did not end is stopped, so the run reports instead of hanging.
kill -0 "$app" 2>/dev/null && kill "$app"
wait "$app"
status=$?
check "the demo ended cleanly" "[ $status -eq 0 ]"

echo "--- events"
cat "$out"
[ -s "$work/err.log" ] && { echo "--- stderr"; cat "$work/err.log"; }
echo "$failures failure(s)"
[ "$failures" -eq 0 ]
