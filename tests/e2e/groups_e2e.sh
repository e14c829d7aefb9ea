#!/usr/bin/env bash
# End-to-end test of snipe groups: the real `bidlark-cli run` against the
# test eBay server, whose item pages show each auction's end and, after it,
# its winner. Three runs at once, each on a folder and a server of its own:
#   - watch: a group of three auctions ending 20 s apart (a minute apart
#     would triple the test's time without testing more): the first is lost
#     to a competitor, the second won, the third not bid on and marked
#     group-won; an auction outside the group is bid on as usual;
#   - lamp: the first auction's page does not answer after its end, so the
#     second is not bid on, and the run says why;
#   - clock: the run is held between the first auction's end and the read of
#     its outcome and killed there (SIGKILL); after the restart the outcome
#     is read before the group's next bid goes out.
# Adding auctions too close for the earlier outcome is flagged.
# Usage: groups_e2e.sh BIDLARK_CLI TEST_EBAY_SERVER
set -u
cli=$1 server=$2

. "$(cd "$(dirname "$0")" && pwd)/cli_session.sh"
# add DIR ITEM [OPTIONS...]: stores the auction with a 5 s lead
add() {
    local dir=$1 item=$2
    shift 2
    "$cli" --folder "$dir" add "$item" --max-bid 25 --seconds 5 "$@" >>"$dir.add" 2>&1 ||
        { echo "FAIL add $item"; cat "$dir.add"; exit 1; }
}

bids_for() { grep -c "^bid .* item=$2 " "$1"; }
bids_are() { [ "$(bids_for "$1" "$2")" -eq "$3" ]; } # LOG ITEM COUNT
told() { grep -qF -- "$2" "$1"; }                       # FILE TEXT
state_of() { # DIR ITEM: the item's state in list --json
    "$cli" --folder "$1" list --json | python3 -c "
import json, sys
print(next((a['state'] + ' ' + a['group'] for a in json.load(sys.stdin) if a['item'] == '$2'), 'missing'))"
}
ini_of() { "$cli" --folder "$1" ini "$1/bidlark.ini" get "$2" "$3"; }

# Time for the folders to be set up before the first bid falls due.
t=$(($(date +%s) + 40))

# --- watch: lost, won, not bid on; one outside the group ----------------------
start_server watch --auction "5001=$((t + 5))" --auction "5002=$((t + 25))" --auction "5003=$((t + 45))" \
    --auction "5009=$((t + 15))" --outbid-by 5001=rival --auction "8001=$((t + 600))" --auction "8002=$((t + 604))"
watch_port=$port
account_folder "$work/watch" "$watch_port"
add "$work/watch" 5001 --group watch
add "$work/watch" 5002 --group watch
add "$work/watch" 5003 --group watch
add "$work/watch" 5009
check "the group is stored after the twelve keys" \
    "[ \"\$(\"$cli\" --folder '$work/watch' ini '$work/watch/bidlark.ini' keys 5002 | sed -n '13p')\" = Group ]"
check "auctions 20 s apart are not flagged" "! grep -q 'only the first' '$work/watch.add'"

# Flagged when added: the second ends 4 s after the first (a folder that does not run).
account_folder "$work/flag" "$watch_port"
add "$work/flag" 8001 --group pair
add "$work/flag" 8002 --group pair
check "add flags auctions too close for the earlier outcome" \
    "grep -qx 'note: the auctions 8001 and 8002 end 4 s apart; only the first can be bid on' '$work/flag.add'"
"$cli" --folder "$work/flag" group 8002 --none >"$work/flag.none" 2>&1
check "group --none takes it out of the group" \
    "[ ! -s '$work/flag.none' ] && [ -z \"\$(ini_of '$work/flag' 8002 Group)\" ]"
"$cli" --folder "$work/flag" group 8002 pair >"$work/flag.again" 2>&1
check "group flags the close call too" "grep -q 'end 4 s apart' '$work/flag.again'"

# --- lamp: the first outcome cannot be read -------------------------------------
start_server lamp --auction "6001=$((t + 5))" --auction "6002=$((t + 20))" --silent-after-end 6001
account_folder "$work/lamp" "$port"
add "$work/lamp" 6001 --group lamp
add "$work/lamp" 6002 --group lamp

# --- clock: killed between the end and the read of the outcome -------------------
start_server clock --auction "7001=$((t + 5))" --auction "7002=$((t + 30))" --outbid-by 7001=rival
account_folder "$work/clock" "$port"
add "$work/clock" 7001 --group clock
add "$work/clock" 7002 --group clock

if [ "$(date +%s)" -ge $((t - 2)) ]; then
    echo "FAIL setting up took too long for the times of the test"
    exit 1
fi

"$cli" --folder "$work/watch" run >"$work/watch.out" 2>"$work/watch.err" &
watch_run=$!
pids+=($watch_run)
"$cli" --folder "$work/lamp" run >"$work/lamp.out" 2>"$work/lamp.err" &
lamp_run=$!
pids+=($lamp_run)
BIDLARK_TEST_HOLD_OUTCOME=1 "$cli" --folder "$work/clock" run >"$work/clock1.out" 2>"$work/clock1.err" &
clock_run=$!
pids+=($clock_run)

# clock: held once 7001 has ended (at t + 5); killed there. The wait counts
# from that end, not from here: setting up may have taken any time.
check "clock: the run holds before reading the first outcome" \
    "wait_for \"grep -q 'holding before the outcome of item 7001 is read' '$work/clock1.err'\" $((t + 5 + 30 - $(date +%s)))"
kill -KILL "$clock_run"
wait "$clock_run" 2>/dev/null
check "clock: the first auction was bid on before the kill" "[ \$(bids_for '$work/clock.log' 7001) -eq 1 ]"
check "clock: no outcome stored before the kill" "[ -z \"\$(ini_of '$work/clock' 7001 Outcome)\" ]"
killed_at=$(wc -l <"$work/clock.log")
"$cli" --folder "$work/clock" run >"$work/clock2.out" 2>"$work/clock2.err" &
clock_run=$!
pids+=($clock_run)
check "clock: after the restart the lost outcome is read and told" \
    "wait_for \"grep -q 'Item 7001 of group clock was lost (high bidder: rival)' '$work/clock2.out'\" 20"
check "clock: then the next auction of the group is bid on" \
    "wait_for \"bids_are '$work/clock.log' 7002 1\" $((t + 30 + 20 - $(date +%s)))"
read_line=$(tail -n +"$((killed_at + 1))" "$work/clock.log" | grep -n 'ViewItem&item=7001' | head -n 1 | cut -d: -f1)
bid_line=$(tail -n +"$((killed_at + 1))" "$work/clock.log" | grep -n '^bid .* item=7002 ' | head -n 1 | cut -d: -f1)
check "clock: the outcome was read before the next bid" "[ -n '$read_line' ] && [ -n '$bid_line' ] && [ $read_line -lt $bid_line ]"
check "clock: the outcome is stored" "[ \"\$(ini_of '$work/clock' 7001 Outcome)\" = lost ]"

# watch: 5001 lost, 5002 bid and won, 5003 not bid on; 5009 bid on.
check "watch: the first is lost" \
    "wait_for \"grep -q 'Item 5001 of group watch was lost (high bidder: rival)' '$work/watch.out'\" 30"
won_text="Item 5002 of group watch was won; the group's other auctions (5003) will not be bid on"
check "watch: the second is won, the third cancelled" "wait_for 'told \"$work/watch.out\" \"\$won_text\"' 30"
check "watch: the won outcome is told once" "[ \$(grep -c 'Item 5002 of group watch was won' '$work/watch.out') -eq 1 ]"
# Past the third auction's moment and end.
wait_for "[ \$(date +%s) -ge $((t + 47)) ]" 60
check "watch: one bid on each of the first two" \
    "[ \$(bids_for '$work/watch.log' 5001) -eq 1 ] && [ \$(bids_for '$work/watch.log' 5002) -eq 1 ]"
check "watch: no bid on the third" "[ \$(bids_for '$work/watch.log' 5003) -eq 0 ]"
check "watch: the third's placement ends without an error" \
    "! grep -q 'item 5003' '$work/watch.err' && grep -q 'item 5003: not bid on: the group watch was won with item 5002' '$work/watch.out'"
check "watch: the one outside the group is bid on" "[ \$(bids_for '$work/watch.log' 5009) -eq 1 ]"
check "watch: the outcomes are stored" \
    "[ \"\$(ini_of '$work/watch' 5001 Outcome) \$(ini_of '$work/watch' 5002 Outcome) \$(ini_of '$work/watch' 5003 Outcome)\" = 'lost won group-won' ]"
check "watch: list --json shows the group and group-won" "[ \"\$(state_of '$work/watch' 5003)\" = 'group-won watch' ]"
check "watch: list --json shows no group outside it" "[ \"\$(state_of '$work/watch' 5009)\" = 'placed ' ] ||
    [ \"\$(state_of '$work/watch' 5009)\" = 'waiting ' ]"

# lamp: 6001 bid on, its outcome never known; 6002 not bid on, and the run says why.
check "lamp: told that the first outcome is not known" \
    "grep -q 'Whether item 6001 of group lamp was won is not known' '$work/lamp.out'"
check "lamp: the second is not bid on, and the run says why" \
    "grep -q 'item 6002: error: whether item 6001 of the group lamp was won is not known yet' '$work/lamp.err'"
check "lamp: one bid, on the first" \
    "[ \$(bids_for '$work/lamp.log' 6001) -eq 1 ] && [ \$(bids_for '$work/lamp.log' 6002) -eq 0 ]"

for run in $watch_run $lamp_run $clock_run; do
    kill -TERM "$run"
    wait "$run"
done

if [ $failures -ne 0 ]; then
    for f in "$work"/*.out "$work"/*.err "$work"/*.log "$work"/*.add; do
        echo "--- $f"
        cat "$f"
    done
fi
echo "groups end-to-end: $failures failure(s)"
[ $failures -eq 0 ]
