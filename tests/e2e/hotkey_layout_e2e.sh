#!/usr/bin/env bash
# End-to-end test of the global hotkeys across keyboard layout changes, on a
# virtual X screen:
#   - after a switch to Dvorak, Ctrl+E runs the capture on E's new key, and the
#     key E was on before (now ".") is no longer grabbed;
#   - a layout without the letter leaves the hotkey inactive and says so in the
#     trace; the next layout that has it brings it back;
#   - a combination another program holds at the time of a change stays
#     inactive while the other hotkey moves to its new key, and comes back on a
#     later change once it is free.
# Usage: hotkey_layout_e2e.sh BIDLARK BIDLARK_CLI GRAB_PROBE
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 probe=$3

for tool in Xvfb xdotool xdpyinfo setxkbmap; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
app='' holder=''
trap 'kill $app $holder 2>/dev/null; xsession_stop; rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$work/prog"
"$cli" --folder "$work/prog" settings set KeyName E ModKey 1 >/dev/null
"$cli" --folder "$work/prog" ini "$work/prog/bidlark.ini" set General debug 1 >/dev/null
log=$work/prog/log.log

captures() { grep -c "capture requested" "$log"; }
regrabs() { grep -c "hot keys grabbed again" "$log"; }
last_regrab() { grep "hot keys grabbed again" "$log" | tail -n 1; }

# Switches the layout (setxkbmap arguments) and waits until the program has
# grabbed its hotkeys again. A layout lasts only while some client stays
# connected: Xvfb resets its keymap when the last one leaves (here the program
# and trayer stay).
relayout()
{
    local before
    before=$(regrabs)
    setxkbmap "$@" && wait_for "[ \$(regrabs) -gt $before ]" 5 && sleep 0.3
}

# Presses a key combination (xdotool names, or a keycode) and tells whether it
# ran the capture.
captures_on()
{
    local before
    before=$(captures)
    xdotool key "$1"
    wait_for "[ \$(captures) -gt $before ]" 2
}

xsession_start || exit 1
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >"$work/out.log" 2>&1 &
app=$!

check "start-up registers the hotkeys" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 15"
sleep 0.5
e_us=$("$probe" --keycode e) d_us=$("$probe" --keycode d) p_us=$("$probe" --keycode p)
# The grabs reach the X server once the program's event loop runs: wait for them.
check "Ctrl+E is grabbed on the US layout" "wait_for \"! '$probe' ctrl e\" 10"
check "Ctrl with E's keycode runs the capture" "captures_on ctrl+$e_us"

check "the hotkeys are grabbed again after a switch to Dvorak" "relayout -layout us -variant dvorak"
e_dvorak=$("$probe" --keycode e)
check "E is on the old D key under Dvorak" "[ '$e_dvorak' = '$d_us' ]"
check "Ctrl+E is grabbed on its new key" "! '$probe' ctrl '#$e_dvorak'"
check "Ctrl+E runs the capture under Dvorak" "captures_on ctrl+e"
check "the key E left is no longer grabbed" "'$probe' ctrl '#$e_us'"
check "Ctrl on the key E left does not run the capture" "! captures_on ctrl+$e_us"
check "Ctrl+P moved to its new key as well" "! '$probe' ctrl p && '$probe' ctrl '#$p_us'"
check "no hotkey is inactive under Dvorak" "! last_regrab | grep -q inactive"

check "a Russian layout is taken" "relayout ru"
check "the trace says Ctrl+E is inactive for want of the key" \
    "last_regrab | grep -q 'inactive until the keyboard changes again: no key for E'"
check "nothing is grabbed on E's keys under the Russian layout" \
    "'$probe' ctrl '#$e_us' && '$probe' ctrl '#$e_dvorak'"

check "back to the US layout" "relayout us"
check "Ctrl+E is grabbed again" "! '$probe' ctrl '#$e_us' && '$probe' ctrl '#$d_us'"
check "Ctrl+E runs the capture again" "captures_on ctrl+e"
check "no hotkey is inactive on the US layout" "! last_regrab | grep -q inactive"

# Another program takes Ctrl on the D key, where Dvorak puts E.
"$probe" --hold ctrl "#$d_us" >"$work/holder.out" 2>&1 &
holder=$!
check "another program holds Ctrl on the D key" "wait_for 'grep -q holding \"$work/holder.out\"' 5"
check "switching to Dvorak while it does" "relayout -layout us -variant dvorak"
check "the trace says Ctrl+E is held by another program" \
    "last_regrab | grep -q 'hotkey [0-9]* inactive until the keyboard changes again: the combination is held'"
check "Ctrl+E does not run the capture while the other program holds it" "! captures_on ctrl+e"
check "Ctrl+P still moved to its Dvorak key" "! '$probe' ctrl p && '$probe' ctrl '#$p_us'"
check "the key E left is not grabbed" "'$probe' ctrl '#$e_us'"
kill "$holder"
wait "$holder" 2>/dev/null
holder=''
check "the next change brings Ctrl+E back" "relayout -layout us -variant dvorak && captures_on ctrl+e"

if [ "$failures" -ne 0 ]; then
    echo "--- program output"; cat "$work/out.log"
    echo "--- trace"; cat "$log"
fi
echo "hotkey layout end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
