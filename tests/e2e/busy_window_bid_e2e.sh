#!/usr/bin/env bash
# End-to-end test of the desktop program's bidding engine against a busy
# window, on a virtual X screen with the test eBay server: an unrecognised
# answer opens a message box (modal, left open), five accepted bids a second
# before the next bid time raise five alerts one after the other (each rise
# holds the window's thread), and the bid due meanwhile still reaches the
# site within 300 ms of its time, once.
# Usage: busy_window_bid_e2e.sh BIDLARK BIDLARK_CLI TEST_EBAY_SERVER ALERT_LIBRARY
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 server=$3 library=$4

require_tools Xvfb xdpyinfo xdotool
bidding_work_folder
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$work/prog"
cp "$library" "$work/prog/"
cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$work/prog/"
log=$work/prog/log.log
bidlog=$work/server.log
ms_of() { date -d "${1/T/ }" +%s%3N; } # "2030-06-01T12:00:03.012" -> epoch ms
sec_of() { date -d "$1" +%s; }         # "2030-06-01 12:00:03" -> epoch s

printf 'pa&ss word\n' >"$work/pw"
items=(5001 5002 5003 5004 5005 5006 5007)
args=()
for item in "${items[@]}"; do args+=(--item "$item=running"); done
"$server" --account bob --password-file "$work/pw" --log "$bidlog" "${args[@]}" --answer 5001=unknown >"$work/port" &
srv=$!
wait_for "[ -s '$work/port' ]" 10 || { echo "FAIL the test server did not start"; exit 1; }
base=http://127.0.0.1:$(head -n 1 "$work/port")

cli() { "$cli" --folder "$work/prog" "$@"; }
cli settings set ItemPageAddress "$base" SignInAddress "$base" BidAddress "$base" --section Services >/dev/null
printf 'pa&ss word\n' | cli account set bob >/dev/null || { echo "FAIL account set"; exit 1; }
# 5001 answers with a page nobody knows (a message box, left open) three
# seconds before t0; 5002-5006 are accepted a second before it (five alerts);
# 5007 is due at t0.
t0=$(($(date +%s) + 9))
close=$(date -d "+1 hour" '+%Y-%m-%d %H:%M:%S')
{
    printf '[General]\ndebug=1\nAuctionCount=%s\n[Auctions]\n' "${#items[@]}"
    for i in "${!items[@]}"; do printf '%s=%s\n' "$i" "${items[$i]}"; done
    for item in "${items[@]}"; do
        case $item in
        5001) when=$((t0 - 3)) ;;
        5007) when=$t0 ;;
        *) when=$((t0 - 1)) ;;
        esac
        printf '[%s]\nTitle=Item %s\nClose=%s\nMaxBid=25\nCurrency=US\nIncrement=0\nLeadTime=30\n' "$item" "$item" "$close"
        printf 'BidTime=%s\nActive=True\nBidPlaced=False\nClosed=False\nBidEndsRaw=x\nAuctionURL=x\n' \
            "$(date -d "@$when" '+%Y-%m-%d %H:%M:%S')"
    done
} >"$work/prog/bidlark.ini"

xsession_start || exit 1
trap bidding_cleanup EXIT # xsession_start sets its own
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >>"$work/out.log" 2>&1 &
app=$!

check "the program starts" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 8"
check "the unrecognised answer opens a message box" "wait_for 'window_viewable Bidlark' $((t0 - $(date +%s)))"
check "the bid due at t0 arrives" "wait_for \"grep -q '^bid .* item=5007 ' '$bidlog'\" 15"
line=$(grep '^bid .* item=5007 ' "$bidlog" | head -n 1)
delay=$(($(ms_of "$(echo "$line" | cut -d' ' -f2)") - t0 * 1000))
echo "     the bid arrived $delay ms after its bid time"
check "signed in, with the maximum bid" "[[ '$line' == *'maxbid=25 signed-in=yes' ]]"
check "within 300 ms of its bid time" "[ '$delay' -gt -300 ] && [ '$delay' -lt 300 ]"
check "the message box was still open" "window_viewable Bidlark"
check "five alerts rose" "wait_for '[ \$(grep -c \" alert risen\" \"$log\") -ge 5 ]' 15"
first=$(grep ' alert rising' "$log" | head -n 1 | cut -d' ' -f1-2)
last=$(grep ' alert risen' "$log" | sed -n 5p | cut -d' ' -f1-2)
echo "     the alerts rose from $first to $last"
check "... the first before t0, the fifth done only after it" \
    "[ $(sec_of "$first") -lt $t0 ] && [ $(sec_of "$last") -ge $t0 ]"
sleep 2
for item in "${items[@]}"; do
    check "item $item was bid on once" "[ \$(grep -c '^bid .* item=$item ' '$bidlog') -eq 1 ]"
done

if [ "$failures" -ne 0 ]; then
    echo "--- program output"; cat "$work/out.log"
    echo "--- trace"; cat "$log"
    echo "--- server"; cat "$bidlog"
fi
echo "busy window bid end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
