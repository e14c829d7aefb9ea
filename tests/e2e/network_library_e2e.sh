#!/usr/bin/env bash
# End-to-end test of the desktop program's network library on a virtual X
# screen, against the test eBay server:
#   - with a full store (50 auctions whose bids are days away, 1,000 history
#     lines) the program sits in the notification area with neither QtNetwork,
#     QtWebSockets, libical nor the network library mapped;
#   - an auction made due through the auction file then loads the library and
#     is bid on, once, signed in, and marked as bid on;
#   - a program whose library file is missing does not bid, leaves the auction
#     unmarked, keeps running and tells the user why, naming the file.
# Usage: network_library_e2e.sh BIDLARK BIDLARK_CLI TEST_EBAY_SERVER FILL_STORE
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
bidlark=$1 cli=$2 server=$3 fill=$4

require_tools Xvfb xdpyinfo xdotool
bidding_work_folder
# No session bus: the account goes into the settings file, never a real keyring.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
bidlog=$work/server.log
later_libraries='/libQt6Network\.|/libQt6WebSockets\.|/libical\.|/libbidlarknet\.so'

printf 'pa&ss word\n' >"$work/pw"
"$server" --account bob --password-file "$work/pw" --log "$bidlog" --item 4001=running --item 4002=running \
    >"$work/port" &
srv=$!
wait_for "[ -s '$work/port' ]" 10 || { echo "FAIL the test server did not start"; exit 1; }
base=http://127.0.0.1:$(head -n 1 "$work/port")

# A program folder DIR/prog (the program copied with its library into
# DIR/lib/bidlark) with a full store, the account and auction ITEM, whose
# auction ends years from now.
prepare() {
    local dir=$1 item=$2
    copy_program "$bidlark" "$dir/prog"
    cp "$(dirname "$bidlark")"/{dead,live,queued,placed}.ico "$dir/prog/"
    mkdir -p "$dir/runtime" "$dir/config" && chmod 700 "$dir/runtime"
    "$fill" "$dir/prog" 50 1000 "$base" >/dev/null || { echo "FAIL fill_store"; exit 1; }
    cli "$dir" settings set ItemPageAddress "$base" SignInAddress "$base" BidAddress "$base" \
        --section Services >/dev/null
    cli "$dir" ini "$dir/prog/bidlark.ini" set General debug 1 >/dev/null
    printf 'pa&ss word\n' | cli "$dir" account set bob >/dev/null || { echo "FAIL account set"; exit 1; }
    cli "$dir" add "$item" --max-bid 25 >/dev/null || { echo "FAIL add"; exit 1; }
}
cli() { local dir=$1; shift; "$cli" --folder "$dir/prog" "$@"; }
start_app() {
    local dir=$1
    XDG_RUNTIME_DIR=$dir/runtime XDG_CONFIG_HOME=$dir/config "$dir/prog/Bidlark" >>"$dir/out.log" 2>&1 &
    app=$!
}
# Moves ITEM's bid time to a few seconds from now; prints it (seconds since the epoch).
make_due() {
    local dir=$1 item=$2 when=$(($(date +%s) + 5))
    cli "$dir" ini "$dir/prog/bidlark.ini" set "$item" BidTime "$(date -d "@$when" '+%Y-%m-%d %H:%M:%S')" >/dev/null
    echo "$when"
}
mapped_later() { grep -E "$later_libraries" "/proc/$app/maps" | awk '{print $6}' | sort -u; }

xsession_start || exit 1
trap bidding_cleanup EXIT # xsession_start sets its own

# With the library.
a=$work/a
prepare "$a" 4001
start_app "$a"
check "the program starts and places the folder's bids" \
    "wait_for 'grep -q \"This program places the folder.s bids now\" \"$a/prog/log.log\"' 10"
sleep 3 # the first seconds in the notification area
idle=$(mapped_later)
check "idle, it maps none of the network's libraries" "[ -z '$idle' ]"
[ -n "$idle" ] && echo "     mapped: $idle"
make_due "$a" 4001 >/dev/null
check "the due bid arrives" "wait_for \"grep -q '^bid .* item=4001 ' '$bidlog'\" 15"
check "... signed in, with the maximum bid" \
    "grep '^bid .* item=4001 ' '$bidlog' | head -n 1 | grep -q 'maxbid=25 signed-in=yes'"
check "the auction is marked as bid on" \
    "wait_for '[ \"\$(cli \"$a\" ini \"$a/prog/bidlark.ini\" get 4001 BidPlaced)\" = True ]' 5"
check "the network library is mapped now" "mapped_later | grep -q '/libbidlarknet\.so$'"
check "... and QtNetwork with it" "mapped_later | grep -q '/libQt6Network\.'"
check "the auction was bid on once" "[ \$(grep -c '^bid .* item=4001 ' '$bidlog') -eq 1 ]"
kill "$app"
wait "$app" 2>/dev/null
app=""

# Without the library file.
b=$work/b
prepare "$b" 4002
rm "$b/lib/bidlark/libbidlarknet.so"
start_app "$b"
check "without its library the program starts and places the bids" \
    "wait_for 'grep -q \"This program places the folder.s bids now\" \"$b/prog/log.log\"' 10"
make_due "$b" 4002 >/dev/null
why="The bid on item 4002 could not be placed: .*the network library $b/lib/bidlark/libbidlarknet.so cannot be opened: No such file or directory"
check "the user is told why the bid was not placed, naming the file" \
    "wait_for 'grep -q \"$why\" \"$b/prog/log.log\"' 20"
check "... in a message box" "wait_for 'window_viewable Bidlark' 5"
check "nothing reached the site" "! grep -q '^bid .* item=4002 ' '$bidlog'"
check "the auction is not marked as bid on" \
    "[ \"\$(cli \"$b\" ini \"$b/prog/bidlark.ini\" get 4002 BidPlaced)\" != True ]"
check "the program runs on" "kill -0 $app"
check "the password is in no log" "! grep -qF 'pa&ss' '$bidlog' '$a/prog/log.log' '$b/prog/log.log' '$a/out.log' '$b/out.log'"

if [ "$failures" -ne 0 ]; then
    for dir in "$a" "$b"; do
        echo "--- program output ($dir)"; cat "$dir/out.log"
        echo "--- trace ($dir)"; cat "$dir/prog/log.log"
    done
    echo "--- server"; cat "$bidlog"
fi
echo "network library end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
