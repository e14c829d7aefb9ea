#!/usr/bin/env bash
# End-to-end test of `bidlark-cli run` against the test eBay server, both real
# programs on 127.0.0.1:
#   - a stored auction is bid on at its bid time, once, signed in;
#   - a run killed with SIGKILL while its bid is on the way, started again,
#     does not bid again; SIGTERM ends a run with exit code 0;
#   - a second run on the same folder refuses and names the first;
#   - a bid whose answer never comes ends at the step time limit with the
#     time-out, and an auction due a second later is still bid on at its time;
#   - SIGTERM during a placement waits for that placement to end when its bid
#     request is out, and ends it at once when it is not;
#   - a run killed while its bid is on the way tells, at the next start, what
#     the item page shows of it;
#   - the trace switch of the folder ([General] debug) writes log.log, and
#     without it there is no log.
# Usage: run_e2e.sh BIDLARK_CLI TEST_EBAY_SERVER
set -u
cli=$1 server=$2

. "$(cd "$(dirname "$0")" && pwd)/cli_session.sh"


# make_folder DIR PORT ITEM BIDTIME_EPOCH ...: the services, the account and the auctions
make_folder() {
    local dir=$1
    account_folder "$dir" "$2"
    shift 2
    local close count=0 index="" sections=""
    close=$(date -d "+1 hour" '+%Y-%m-%d %H:%M:%S')
    while [ $# -gt 0 ]; do
        index+="$count=$1"$'\n'
        sections+="[$1]"$'\n'"Title=Item $1"$'\n'"Close=$close"$'\n'"MaxBid=25"$'\n'"Currency=\$"$'\n'
        sections+="Increment=0"$'\n'"LeadTime=30"$'\n'"BidTime=$(date -d "@$2" '+%Y-%m-%d %H:%M:%S')"$'\n'
        sections+="Active=True"$'\n'"BidPlaced=False"$'\n'"Closed=False"$'\n'"BidEndsRaw=x"$'\n'"AuctionURL=x"$'\n'
        count=$((count + 1))
        shift 2
    done
    printf '[General]\nAuctionCount=%s\n[Auctions]\n%s%s' "$count" "$index" "$sections" >"$dir/bidlark.ini"
}

bids_for() { grep -c "^bid .* item=$2 " "$1"; }
# delay_ok LOG ITEM BIDTIME_EPOCH: the item's one bid is signed in and arrived at its time (300 ms before to 1 s after)
delay_ok() {
    local line arrival delay
    line=$(grep "^bid .* item=$2 " "$1" | head -n 1)
    [[ $line == *"maxbid=25 signed-in=yes" ]] || { echo "     bid line: $line"; return 1; }
    arrival=$(ms_of "$(echo "$line" | cut -d' ' -f2)")
    delay=$((arrival - $3 * 1000))
    echo "     item $2: bid arrived $delay ms after its bid time"
    [ "$delay" -gt -300 ] && [ "$delay" -lt 1000 ]
}

# --- once, on time; a second run refuses; SIGKILL and restart; SIGTERM --------
# The answer to the bid takes longer than all the checks before the kill, so
# SIGKILL lands while it is still on its way.
start_server one --item 1001=normal --bid-latency 1001=30000
t0=$(($(date +%s) + 3))
make_folder "$work/one" "$port" 1001 "$t0"
"$cli" --folder "$work/one" ini "$work/one/bidlark.ini" set General debug 1 || exit 1
"$cli" --folder "$work/one" run >"$work/run1.out" 2>"$work/run1.err" &
run1=$!
pids+=($run1)
check "run says how many auctions are stored and when the next bid is" \
    "wait_for \"grep -q '1 auction stored, next bid at .* on item 1001' '$work/run1.out'\" 5"

"$cli" --folder "$work/one" run >"$work/second.out" 2>"$work/second.err"
second=$?
check "a second run on the same folder refuses" "[ $second -ne 0 ]"
check "... and names the first" "grep -q 'bidlark-cli run, process $run1' '$work/second.err'"

check "the bid arrives" "wait_for \"grep -q '^bid .* item=1001 ' '$work/one.log'\" 8"
check "signed in, at its bid time" "delay_ok '$work/one.log' 1001 $t0"
check "the placement's start is printed" "grep -q ' placing the bid on item 1001' '$work/run1.out'"
kill -KILL "$run1"
wait "$run1" 2>/dev/null

"$cli" --folder "$work/one" run >"$work/run2.out" 2>"$work/run2.err" &
run2=$!
pids+=($run2)
check "the restarted run sees no bid to place" \
    "wait_for \"grep -q '1 auction stored, no bid to place' '$work/run2.out'\" 5"
check "... and looks up the bid that was on its way when it was killed" \
    "wait_for \"grep -q 'The bid on item 1001 may not have been placed: the program stopped while sending it' '$work/run2.out'\" 5"
sleep 2.5 # two ticks of the due check
check "no second bid after the restart" "[ \$(bids_for '$work/one.log' 1001) -eq 1 ]"
kill -TERM "$run2"
wait "$run2"
code=$?
check "SIGTERM ends run with exit code 0" "[ $code -eq 0 ]"
check "... saying it stopped" "grep -q 'bidlark-cli run: stopped' '$work/run2.out'"

# --- an answer that never comes ----------------------------------------------
start_server two --item 2001=normal --item 2002=normal --item 2003=normal \
    --bid-latency 2001=60000 --bid-latency 2003=60000
t1=$(($(date +%s) + 3))
make_folder "$work/two" "$port" 2001 "$t1" 2002 $((t1 + 1)) 2003 $((t1 + 3))
# Each step's limit leaves the checks below seconds to see a placement under way.
"$cli" --folder "$work/two" run --step-timeout 4000 >"$work/run3.out" 2>"$work/run3.err" &
run3=$!
pids+=($run3)
check "the hanging bid is sent on time" \
    "wait_for \"grep -q '^bid .* item=2001 ' '$work/two.log'\" 8 && delay_ok '$work/two.log' 2001 $t1"
check "the next auction is bid on at its time meanwhile" \
    "wait_for \"grep -q '^bid .* item=2002 ' '$work/two.log'\" 5 && delay_ok '$work/two.log' 2002 $((t1 + 1))"
check "... and accepted" "wait_for \"grep -q 'item 2002: accepted (page: .*/bids/2002-' '$work/run3.out'\" 5"
check "the hanging placement ends with the time-out" \
    "wait_for \"grep -q 'item 2001: error: sending the bid: timed out; the bid request was sent' '$work/run3.err'\" 8"

check "the third bid is sent" "wait_for \"grep -q '^bid .* item=2003 ' '$work/two.log'\" 6"
kill -TERM "$run3"
sleep 0.5
check "SIGTERM waits for the placement under way" "running $run3"
wait "$run3"
code=$?
check "... which ends at its time limit, and run exits 0" "[ $code -eq 0 ]"
check "... after reporting it" "grep -q 'item 2003: error: sending the bid: timed out' '$work/run3.err'"
check "the folder with the trace switch on has the placement's trace lines" \
    "grep -q 'Executing Bid for itemNum 1001' '$work/one/log.log'"
check "the folder without it has no trace log" "[ ! -e '$work/two/log.log' ]"
check "each auction was bid on once" \
    "[ \$(bids_for '$work/two.log' 2001)\$(bids_for '$work/two.log' 2002)\$(bids_for '$work/two.log' 2003) = 111 ]"
# --- SIGTERM while a placement has not sent its bid -------------------------
start_server three --item 3001=normal --item-latency 3001=60000
t2=$(($(date +%s) + 2))
make_folder "$work/three" "$port" 3001 "$t2"
"$cli" --folder "$work/three" run >"$work/run4.out" 2>"$work/run4.err" &
run4=$!
pids+=($run4)
check "the placement starts, its item page slow" \
    "wait_for \"grep -q ' placing the bid on item 3001' '$work/run4.out'\" 6"
kill -TERM "$run4"
check "SIGTERM ends a run whose placement has sent nothing at once" "wait_for '! running $run4' 3"
wait "$run4"
code=$?
check "... with exit code 0" "[ $code -eq 0 ]"
check "... saying the bid was not sent" \
    "grep -q 'item 3001: error: stopped before the bid was sent: the program is ending; no bid was sent' '$work/run4.err'"
check "... and nothing reached the site" "[ \$(bids_for '$work/three.log' 3001) -eq 0 ]"

check "the password is in no log or output" \
    "! grep -rqF 'pa&ss' '$work'/*.log '$work'/*.out '$work'/*.err '$work'/one/log.log"

if [ $failures -ne 0 ] || [ -n "${RUN_E2E_SHOW:-}" ]; then
    for f in "$work"/*.out "$work"/*.err "$work"/*.log "$work"/one/log.log; do
        echo "--- $f"
        cat "$f"
    done
    exit 1
fi
