#!/usr/bin/env bash
# End-to-end test of the capture through the browser extension, in headless Chromium or Firefox ESR:
#   - `bidlark-cli browser install` writes the host manifest for the browser of a fresh HOME,
#     naming the host beside it; the browser runs with the extension (Chromium: --load-extension;
#     Firefox: a fresh profile with the extension installed and unsigned add-ons allowed in it);
#     `bidlark-cli browser status` sees the manifest and the connected extension;
#   - the browser shows two auction pages of the tests' eBay server, and a file page that looks like
#     an auction page but is on no site the extension may read (so only its title and address are
#     listed);
#   - the extension's button/command path (a headless browser takes no key presses: the host's test
#     switch asks the extension to run the same function) makes the running Bidlark capture through
#     the extension: two reminders, two history lines, two alerts, nothing for the other page;
#   - `bidlark-cli capture` with BrowserPages=extension does the same in another folder, and a
#     second run adds nothing.
# Usage: extension_e2e.sh chromium|firefox BIDLARK BIDLARK_CLI TEST_EBAY_SERVER ALERT_LIBRARY EXTENSION_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
browser=$1 bidlark=$2 cli=$3 ebay=$4 library=$5 extensions=$6

case "$browser" in
chromium) tools=(chromium) ;;
firefox) tools=(firefox-esr) ;;
*) echo "usage: extension_e2e.sh chromium|firefox ..."; exit 2 ;;
esac
for tool in "${tools[@]}" Xvfb xdpyinfo xprop curl /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done
/usr/bin/python3 -c 'import icalendar' || { echo "missing python3-icalendar (scripts/install-deps --test)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup()
{
    xsession_stop
    kill "${pids[@]}" 2>/dev/null
    [ -n "${browser_pid:-}" ] && kill -- "-$browser_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
free_port() { /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

"$ebay" --item 3712349999=running --item 3712340000=running-lantern >"$work/ebay.port" 2>"$work/ebay.log" &
pids+=($!)
wait_for "[ -s '$work/ebay.port' ]" 10
ebay_port=$(head -n 1 "$work/ebay.port")
item_url() { echo "http://127.0.0.1:$ebay_port/ws/eBayISAPI.dll?ViewItem&item=$1"; }
# An auction page in all but its site: were its links read, it would be captured.
cat >"$work/other.html" <<'HTML'
<html><head><title>eBay item 3712341111 (Ends Dec-31-29 10:45:00 PST) - Not Read</title></head>
<body><a href="http://www.ebay.com/a">a</a><a href="http://www.ebay.com/ws/b">b</a><table><tr><td>x</td></tr></table></body></html>
HTML
other="file://$work/other.html"

# A fresh user: the browser's profile folder exists, the runtime folder is private.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
if [ "$browser" = chromium ]; then
    mkdir -p "$XDG_CONFIG_HOME/chromium"
    manifest=$XDG_CONFIG_HOME/chromium/NativeMessagingHosts/com.bidlark.browser_host.json
    name=Chromium
else
    mkdir -p "$HOME/.mozilla"
    manifest=$HOME/.mozilla/native-messaging-hosts/com.bidlark.browser_host.json
    name=Firefox
fi
"$cli" browser install >"$work/install.out" 2>&1
cat "$work/install.out"
host=$(dirname "$cli")/bidlark-browser-host
check "browser install writes the manifest naming the host beside bidlark-cli" \
    "grep -q '\"path\": \"$(readlink -f "$host")\"' '$manifest' && grep -q '^$name: ' '$work/install.out'"

# The program folders: the desktop program's and the CLI's, neither with a DevTools browser.
prog=$work/prog
cli_prog=$work/cli
mkdir -p "$prog" "$cli_prog"
copy_program "$bidlark" "$prog"
cp "$library" "$prog/"
cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$prog/"
"$cli" --folder "$prog" settings set DevToolsAddress "http://127.0.0.1:1" --section Services >/dev/null
"$cli" --folder "$prog" settings set KeyName E ModKey 1 TimeExpire 720 DisplayPopup 1 DisplayAppt 0 >/dev/null
"$cli" --folder "$prog" ini "$prog/bidlark.ini" set General debug 1 >/dev/null
"$cli" --folder "$cli_prog" settings set DevToolsAddress "http://127.0.0.1:1" BrowserPages extension \
    --section Services >/dev/null
"$cli" --folder "$cli_prog" settings set TimeExpire 720 DisplayPopup 1 DisplayAppt 0 >/dev/null
log=$prog/log.log

events()
{
    /usr/bin/python3 - "$1" <<'PY'
import sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
for ev in cal.walk('VEVENT'):
    print('%s|%s' % (ev.get('SUMMARY'), ev.decoded('DTSTART').strftime('%Y-%m-%d %H:%M')))
PY
}
expected_events()
{
    grep -qx 'eBay: eBay item 3712349999 (Ends Dec-31-29 10:45:00 PST) - Pocket Barometer, Brass Case|2029-12-31 18:45' "$1" &&
        grep -qx 'eBay: eBay item 3712340000 (Ends Nov-30-29 12:00:00 PST) - Ship Lantern, Red Glass|2029-11-30 20:00' "$1"
}

xsession_start || exit 1
trap cleanup EXIT # xsession_start set its own
TZ=UTC "$prog/Bidlark" >"$work/out.log" 2>&1 &
app=$!
pids+=($app)
check "the program starts" "wait_for 'grep -q \"loading hot keys\" \"$log\"' 20"

# The browser, with the extension and the three pages; the host's test switch lets the test press
# the extension's button.
export BIDLARK_TEST_EXTENSION_PRESS=1
if [ "$browser" = chromium ]; then
    cdp_port=$(free_port) # only to open the test's tabs
    setsid chromium --headless=new --no-sandbox --disable-gpu --disable-quic --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --disable-features=DisableLoadExtensionCommandLineSwitch --load-extension="$extensions/chromium" \
        --remote-debugging-address=127.0.0.1 --remote-debugging-port="$cdp_port" \
        --user-data-dir="$XDG_CONFIG_HOME/chromium" "$(item_url 3712349999)" >"$work/browser.log" 2>&1 &
    browser_pid=$!
    wait_for "curl -sf http://127.0.0.1:$cdp_port/json/version" 30
    encode() { /usr/bin/python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }
    curl -sf -X PUT "http://127.0.0.1:$cdp_port/json/new?$(encode "$(item_url 3712340000)")" >/dev/null
    curl -sf -X PUT "http://127.0.0.1:$cdp_port/json/new?$(encode "$other")" >/dev/null
else
    profile=$work/firefox-profile
    mkdir -p "$profile/extensions"
    cp "$extensions/bidlark-firefox.xpi" "$profile/extensions/capture@bidlark.com.xpi"
    cat >"$profile/user.js" <<'PREFS'
user_pref("xpinstall.signatures.required", false);
user_pref("extensions.autoDisableScopes", 0);
user_pref("extensions.enabledScopes", 15);
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("extensions.update.enabled", false);
user_pref("browser.tabs.warnOnClose", false);
PREFS
    setsid firefox-esr --headless --no-remote --profile "$profile" \
        "$(item_url 3712349999)" "$(item_url 3712340000)" "$other" >"$work/browser.log" 2>&1 &
    browser_pid=$!
fi
check "browser status sees the manifest and the connected extension" \
    "wait_for '\"$cli\" browser status | grep -qx \"extension: connected ($name)\"' 60 && \
     \"$cli\" browser status | grep -qx '$name: installed ($(readlink -f "$host"))'"
"$cli" browser status
# The pages have loaded when the extension lists both auction pages with their links, and the file page.
listed()
{
    /usr/bin/python3 - "$XDG_RUNTIME_DIR/bidlark-browser.socket" <<'PY'
import json, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(b"list\n")
data = b""
while not data.endswith(b"\n"):
    chunk = s.recv(65536)
    if not chunk:
        break
    data += chunk
pages = json.loads(data)["pages"]
read = [p for p in pages if p["title"].startswith("eBay item 37123") and len(p["links"]) >= 2]
other = [p for p in pages if "Not Read" in p["title"]]
print(len(read), len(other), [len(p["links"]) for p in other])
sys.exit(0 if len(read) == 2 and len(other) == 1 else 1)
PY
}
check "the extension lists the pages; the other site's page without its links" \
    "wait_for 'listed | grep -qx \"2 1 \\[0\\]\"' 40"
listed

press()
{
    /usr/bin/python3 - "$XDG_RUNTIME_DIR/bidlark-browser.socket" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(b"press\n")
print(s.recv(4096).decode().strip())
PY
}
press
check "the extension's button makes the program capture: two alerts" \
    "wait_for '[ \$(grep -c \"Show popup message\" \"$log\") -eq 2 ]' 30"
sleep 1
events "$prog/calendar.ics" >"$work/events.txt"
cat "$work/events.txt"
check "... through the extension" "grep -q 'pages from the extension' '$log'"
check "two reminders in the calendar file, for the two auctions" \
    "[ \$(wc -l <'$work/events.txt') -eq 2 ] && expected_events '$work/events.txt'"
check "two history lines" "[ \$(grep -c '' '$prog/listings.dat') -eq 2 ]"
check "nothing for the other page" "! grep -q 'Not Read' '$prog/calendar.ics' '$prog/listings.dat'"
if [ "$failures" -gt 0 ]; then
    echo "--- the program's trace"; tail -n 30 "$log"; echo "--- its output"; tail -n 20 "$work/out.log"
fi

"$cli" --folder "$cli_prog" capture >"$work/first.out" 2>"$work/first.err"
echo $? >"$work/first.code"
"$cli" --folder "$cli_prog" capture >"$work/second.out" 2>"$work/second.err"
echo $? >>"$work/first.code"
echo "--- first cli capture"; cat "$work/first.out" "$work/first.err"
check "bidlark-cli capture through the extension ends well twice" "[ \"\$(cat '$work/first.code')\" = \"0
0\" ]"
check "it prints both alerts" "[ \$(grep -c '^Bidlark has set Item: ' '$work/first.out') -eq 2 ]"
check "the second run prints none" "! grep -q '^Bidlark has set Item: ' '$work/second.out'"
events "$cli_prog/calendar.ics" >"$work/cli-events.txt"
check "two reminders and two history lines, nothing for the other page" \
    "[ \$(wc -l <'$work/cli-events.txt') -eq 2 ] && expected_events '$work/cli-events.txt' && \
     [ \$(grep -c '' '$cli_prog/listings.dat') -eq 2 ] && ! grep -q 'Not Read' '$cli_prog/listings.dat'"

kill "$app" 2>/dev/null
kill -- "-$browser_pid" 2>/dev/null
browser_pid=
check "the host ends with the browser: no extension connected" \
    "wait_for '\"$cli\" browser status | grep -qx \"extension: not connected\"' 30"
check "... and bidlark-cli capture says so" \
    "\"$cli\" --folder '$cli_prog' capture 2>&1 | grep -q 'No browser extension is connected'"
if [ "$failures" -gt 0 ]; then
    echo "--- the browser's output"; grep -v -i 'dbus\|gpu' "$work/browser.log" | tail -n 30
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
