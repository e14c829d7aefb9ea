#!/usr/bin/env bash
# End-to-end test of the desktop program's due bids on a virtual X screen,
# against the test eBay server:
#   - an auction stored with bidlark-cli is bid on at its bid time, once,
#     signed in, while the program sits in the notification area;
#   - killed and started again, the program does not bid a second time.
# Usage: desktop_bid_e2e.sh BIDLARK BIDLARK_CLI TEST_EBAY_SERVER
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 server=$3

require_tools Xvfb xdpyinfo
bidding_work_folder
# No session bus: the account goes into the settings file, never a real keyring.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$work/prog"
cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$work/prog/"
log=$work/prog/log.log
bidlog=$work/server.log
ms_of() { date -d "${1/T/ }" +%s%3N; } # "2030-06-01T12:00:03.012" -> epoch ms
bids() { grep -c '^bid .* item=4001 ' "$bidlog"; }
start_app() {
    XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >>"$work/out.log" 2>&1 &
    app=$!
}

printf 'pa&ss word\n' >"$work/pw"
"$server" --account bob --password-file "$work/pw" --log "$bidlog" --item 4001=running >"$work/port" &
srv=$!
wait_for "[ -s '$work/port' ]" 10 || { echo "FAIL the test server did not start"; exit 1; }
base=http://127.0.0.1:$(head -n 1 "$work/port")

cli() { "$cli" --folder "$work/prog" "$@"; }
cli settings set ItemPageAddress "$base" SignInAddress "$base" BidAddress "$base" --section Services >/dev/null
cli ini "$work/prog/bidlark.ini" set General debug 1 >/dev/null
printf 'pa&ss word\n' | cli account set bob >/dev/null || { echo "FAIL account set"; exit 1; }
cli add 4001 --max-bid 25 >/dev/null || { echo "FAIL add"; exit 1; }
# The page's auction ends years from now: its bid time is moved to a few
# seconds after the program has started.
t0=$(($(date +%s) + 6))
cli ini "$work/prog/bidlark.ini" set 4001 BidTime "$(date -d "@$t0" '+%Y-%m-%d %H:%M:%S')" >/dev/null

xsession_start || exit 1
trap bidding_cleanup EXIT # xsession_start sets its own
start_app
check "the program starts" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 5"
check "the bid arrives" "wait_for \"grep -q '^bid .* item=4001 ' '$bidlog'\" 10"
line=$(grep '^bid .* item=4001 ' "$bidlog" | head -n 1)
check "signed in, with the maximum bid" "[[ '$line' == *'maxbid=25 signed-in=yes' ]]"
delay=$(($(ms_of "$(echo "$line" | cut -d' ' -f2)") - t0 * 1000))
echo "     the bid arrived $delay ms after its bid time"
check "within 300 ms before and 1 s after the bid time" "[ '$delay' -gt -300 ] && [ '$delay' -lt 1000 ]"
check "the auction is marked as bid on" \
    "wait_for '[ \"\$(cli ini \"$work/prog/bidlark.ini\" get 4001 BidPlaced)\" = True ]' 5"

kill -KILL "$app"
wait "$app" 2>/dev/null
start_app
check "the restarted program loads" \
    "wait_for '[ \$(grep -c \"loading hot keys\" \"$log\") -ge 2 ]' 10"
sleep 2.5 # two ticks of the due check
check "no second bid after the restart" "[ \$(bids) -eq 1 ]"
check "the password is in no log" "! grep -qF 'pa&ss' '$bidlog' '$log' '$work/out.log'"

if [ "$failures" -ne 0 ]; then
    echo "--- program output"; cat "$work/out.log"
    echo "--- trace"; cat "$log"
    echo "--- server"; cat "$bidlog"
fi
echo "desktop bid end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
