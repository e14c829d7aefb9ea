#!/usr/bin/env bash
# End-to-end test of the browser capture:
#   - desktop: headless Chromium shows two auction pages of the tests' eBay server and one other
#     page; the capture hotkey gives two reminders in the calendar file (read back with Python's
#     icalendar), two history lines, two alerts (a picture is kept), nothing for the other page;
#     a second press gives nothing new;
#   - bidlark-cli capture does the same into a CalDAV calendar on Radicale, its password in the
#     keyring of a private session bus.
# Usage: capture_e2e.sh BIDLARK BIDLARK_CLI TEST_EBAY_SERVER ALERT_LIBRARY [PICTURE_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 ebay=$3 library=$4 pictures=${5:-}

for tool in Xvfb xdotool xdpyinfo xprop chromium curl /usr/bin/python3 radicale dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done
/usr/bin/python3 -c 'import icalendar' || { echo "missing python3-icalendar (scripts/install-deps --test)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup()
{
    xsession_stop
    kill "${pids[@]}" 2>/dev/null
    [ -n "${chromium_pid:-}" ] && kill -- "-$chromium_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# The tests' eBay server with two running auctions.
"$ebay" --item 3712349999=running --item 3712340000=running-lantern >"$work/ebay.port" 2>"$work/ebay.log" &
pids+=($!)
wait_for "[ -s '$work/ebay.port' ]" 10
ebay_port=$(head -n 1 "$work/ebay.port")
item_url() { echo "http://127.0.0.1:$ebay_port/ws/eBayISAPI.dll?ViewItem&item=$1"; }

# Headless Chromium with the two item pages and a page that is no auction.
cdp_port=$(free_port)
setsid chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --remote-debugging-address=127.0.0.1 --remote-debugging-port="$cdp_port" \
    --user-data-dir="$work/chromium" "$(item_url 3712349999)" >"$work/chromium.log" 2>&1 &
chromium_pid=$!
wait_for "curl -sf http://127.0.0.1:$cdp_port/json/version" 20
encode() { /usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
curl -sf -X PUT "http://127.0.0.1:$cdp_port/json/new?$(encode "$(item_url 3712340000)")" >/dev/null
other='data:text/html,<title>Weather (Ends soon) - forecast</title><a href="http://weather.example/a">a</a><a href="http://weather.example/b">b</a><table><tr><td>sun</td></tr></table>'
curl -sf -X PUT "http://127.0.0.1:$cdp_port/json/new?$(encode "$other")" >/dev/null
wait_for "[ \$(curl -s http://127.0.0.1:$cdp_port/json/list | grep -c '\"title\": \"eBay item') -ge 2 ]" 20

prog=$work/prog
mkdir -p "$prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
copy_program "$bidlark" "$prog"
cp "$library" "$prog/"
cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$prog/"
"$cli" --folder "$prog" settings set DevToolsAddress "http://127.0.0.1:$cdp_port" --section Services >/dev/null
"$cli" --folder "$prog" settings set KeyName E ModKey 1 TimeExpire 720 DisplayPopup 1 DisplayAppt 0 >/dev/null
"$cli" --folder "$prog" ini "$prog/bidlark.ini" set General debug 1 >/dev/null
log=$prog/log.log

# The calendar file holds the reminders with their properties; prints one line per event.
events()
{
    /usr/bin/python3 - "$1" <<'PY'
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for ev in cal.walk('VEVENT'):
    alarm = [a for a in ev.walk('VALARM')]
    trigger = alarm[0].decoded('TRIGGER') if alarm else None
    cats = ev.get('CATEGORIES')
    cats = ','.join(str(c) for c in (cats.cats if hasattr(cats, 'cats') else [])) if cats else ''
    print('%s|%s|%s|%s|%s|%s' % (ev.get('SUMMARY'), ev.decoded('DTSTART').strftime('%Y-%m-%d %H:%M'),
          ev.get('CLASS'), ev.get('TRANSP'), cats, int(trigger.total_seconds() // 60) if trigger is not None else ''))
PY
}

xsession_start || exit 1
xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA 0,0,1024,736
TZ=UTC XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$prog/Bidlark" >"$work/out.log" 2>&1 &
app=$!
pids+=($app)
check "the program starts" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 20"
wait_for "xprop -root >/dev/null" 2
sleep 1
xdotool key ctrl+e
check "the capture shows two alerts" "wait_for '[ \$(grep -c \"Show popup message\" \"$log\") -eq 2 ]' 20"
sleep 0.5
[ -n "$pictures" ] && mkdir -p "$pictures" && import -window root -crop 512x448+512+320 "$pictures/capture-alerts.png"
events "$prog/calendar.ics" >"$work/events.txt"
cat "$work/events.txt"
check "two reminders in the calendar file" "[ \$(wc -l <'$work/events.txt') -eq 2 ]"
check "... for the two auctions, at their ends, private, free, Auctions, 720 minutes ahead" \
    "grep -qx 'eBay: eBay item 3712349999 (Ends Dec-31-29 10:45:00 PST) - Pocket Barometer, Brass Case|2029-12-31 18:45|PRIVATE|TRANSPARENT|Auctions|-720' '$work/events.txt' && \
     grep -qx 'eBay: eBay item 3712340000 (Ends Nov-30-29 12:00:00 PST) - Ship Lantern, Red Glass|2029-11-30 20:00|PRIVATE|TRANSPARENT|Auctions|-720' '$work/events.txt'"
check "two history lines" "[ \$(grep -c '' '$prog/listings.dat') -eq 2 ]"
check "nothing for the other page" "! grep -q Weather '$prog/calendar.ics' '$prog/listings.dat' && grep -q 'No Auction Page' '$log'"

xdotool key ctrl+e
check "a second press finds both reminders" \
    "wait_for '[ \$(grep -c \"Found Duplicate appointment\" \"$log\") -eq 2 ]' 20"
sleep 1
check "... and adds nothing" \
    "[ \$(events '$prog/calendar.ics' | wc -l) -eq 2 ] && [ \$(grep -c '' '$prog/listings.dat') -eq 2 ] && \
     [ \$(grep -c 'Show popup message' '$log') -eq 2 ]"
kill "$app" 2>/dev/null
if [ "$failures" -gt 0 ]; then
    echo "--- the program's trace"; tail -n 40 "$log"; echo "--- its output"; cat "$work/out.log"
fi

# bidlark-cli capture into a CalDAV calendar on Radicale.
radicale_port=$(free_port)
mkdir -p "$work/radicale"
printf 'lark:caldav-pw\n' >"$work/radicale/users"
cat >"$work/radicale/config" <<EOF2
[server]
hosts = 127.0.0.1:$radicale_port
[auth]
type = htpasswd
htpasswd_filename = $work/radicale/users
htpasswd_encryption = plain
[rights]
type = owner_only
[storage]
filesystem_folder = $work/radicale/collections
EOF2
radicale --config "$work/radicale/config" >"$work/radicale.log" 2>&1 &
pids+=($!)
wait_for "curl -s -o /dev/null http://127.0.0.1:$radicale_port/" 15
collection="http://127.0.0.1:$radicale_port/lark/auctions/"
curl -s -u lark:caldav-pw -X MKCALENDAR "$collection" >/dev/null
cli_prog=$work/cli
mkdir -p "$cli_prog" "$work/session/home" "$work/session/run"
chmod 700 "$work/session/run"
"$cli" --folder "$cli_prog" settings set DevToolsAddress "http://127.0.0.1:$cdp_port" Calendar caldav \
    CalDavAddress "$collection" CalDavUser lark --section Services >/dev/null
"$cli" --folder "$cli_prog" settings set TimeExpire 720 DisplayPopup 1 DisplayAppt 0 >/dev/null
HOME=$work/session/home XDG_RUNTIME_DIR=$work/session/run TZ=UTC env -u DISPLAY dbus-run-session -- sh -c '
    printf keyring-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 90
    printf caldav-pw | "$1" --folder "$2" calendar password set lark || exit 91
    "$1" --folder "$2" capture >"$3/first.out" 2>"$3/first.err"; echo $? >"$3/first.code"
    "$1" --folder "$2" capture >"$3/second.out" 2>"$3/second.err"; echo $? >"$3/second.code"
' sh "$cli" "$cli_prog" "$work"
echo "--- first cli capture"; cat "$work/first.out" "$work/first.err"
check "bidlark-cli capture ends well twice" "[ \"\$(cat '$work/first.code' '$work/second.code')\" = \"0
0\" ]"
check "it prints both alerts" "[ \$(grep -c '^Bidlark has set Item: ' '$work/first.out') -eq 2 ]"
check "the second run prints none" "! grep -q '^Bidlark has set Item: ' '$work/second.out'"
for f in "$work"/radicale/collections/collection-root/lark/auctions/*.ics; do events "$f"; done >"$work/caldav.txt"
cat "$work/caldav.txt"
check "two reminders on the CalDAV server, 720 minutes ahead" \
    "[ \$(wc -l <'$work/caldav.txt') -eq 2 ] && [ \$(grep -c '|PRIVATE|TRANSPARENT|Auctions|-720\$' '$work/caldav.txt') -eq 2 ]"
check "the CalDAV password is in no settings file" "! grep -rq caldav-pw '$cli_prog'"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
