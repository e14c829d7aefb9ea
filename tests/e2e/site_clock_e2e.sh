#!/usr/bin/env bash
# End-to-end test of bids timed by the auction site's clock: the real
# `bidlark-cli run` against the test eBay server, 250 ms away, its clock set
# 20 s ahead of this computer's and then 20 s behind. Each bid arrives once,
# within 300 ms of its moment on the site's clock, never after the item's end
# (the site refuses late bids and logs them), with the requests of a bid in
# their order; `bidlark-cli clock` names the offset.
# Usage: site_clock_e2e.sh BIDLARK_CLI TEST_EBAY_SERVER
set -u
cli=$1 server=$2

. "$(cd "$(dirname "$0")" && pwd)/cli_session.sh"

# site NAME OFFSET_MS: one site, one folder, one bid 14 s ahead on the site's clock
site() {
    local name=$1 offset=$2 dir=$work/$1
    local site_now moment close port base
    site_now=$(( $(date +%s) + offset / 1000 ))
    moment=$((site_now + 14))
    close=$((moment + 15))
    start_server "$name" --latency 250 --clock-offset "$offset" --item 7001=normal --item-end "7001=$close"
    base=http://127.0.0.1:$port
    account_folder "$dir" "$port"
    # The stored times are the site's: its clock shows them at the moment.
    printf '[General]\nAuctionCount=1\n[Auctions]\n0=7001\n[7001]\nTitle=Item 7001\nClose=%s\nMaxBid=25\n' \
        "$(date -d "@$close" '+%Y-%m-%d %H:%M:%S')" >"$dir/bidlark.ini"
    printf 'Currency=US\nIncrement=0\nLeadTime=15\nBidTime=%s\nActive=True\nBidPlaced=False\nClosed=False\n' \
        "$(date -d "@$moment" '+%Y-%m-%d %H:%M:%S')" >>"$dir/bidlark.ini"
    printf 'BidEndsRaw=x\nAuctionURL=x\n' >>"$dir/bidlark.ini"

    # The clock is measured in a folder of its own, so that its probes stay out of the bid's log.
    mkdir -p "$dir-clock"
    "$cli" --folder "$dir-clock" settings set BidAddress "$base" --section Services >/dev/null || exit 1
    "$cli" --folder "$dir-clock" clock >"$work/$name.clock" 2>&1
    cat "$work/$name.clock"
    local middle low high
    read -r middle low high < <(sed -n 's/^site clock \([-+0-9.]*\) s (between \([-+0-9.]*\) s and \([-+0-9.]*\) s).*/\1 \2 \3/p' \
        "$work/$name.clock")
    check "$name: bidlark-cli clock names the offset, the truth within its bounds" \
        "awk -v m='$middle' -v l='$low' -v h='$high' -v o='$offset' \
            'BEGIN { o /= 1000; exit !(m != \"\" && l <= o + 0.001 && h >= o - 0.001 && m - o < 0.2 && o - m < 0.2) }'"

    "$cli" --folder "$dir" run >"$work/$name.out" 2>"$work/$name.err" &
    local run=$!
    pids+=($run)
    check "$name: the bid arrives" "wait_for \"grep -q '^bid .* item=7001 ' '$work/$name.log'\" 25"
    local line arrival delay
    line=$(grep '^bid .* item=7001 ' "$work/$name.log" | head -n 1)
    arrival=$(ms_of "$(echo "$line" | cut -d' ' -f2)")
    delay=$((arrival - moment * 1000))
    echo "     $name: the bid arrived $delay ms after its moment on the site's clock"
    check "$name: within 300 ms of its moment on the site's clock" "[ $delay -gt -300 ] && [ $delay -lt 300 ]"
    check "$name: signed in, with the maximum bid, not late" "[[ '$line' == *'maxbid=25 signed-in=yes' ]]"
    check "$name: accepted" "wait_for \"grep -q 'item 7001: accepted' '$work/$name.out'\" 5"
    sleep 1.5
    check "$name: once" "[ \$(grep -c '^bid .* item=7001 ' '$work/$name.log') -eq 1 ]"
    # The bid's own requests in their order, whatever probes of the clock came between.
    local order
    order=$(grep '^request ' "$work/$name.log" | grep -v ' HEAD /$' | cut -d' ' -f3-4 \
        | sed -e 's/?.*//' -e 's/ViewItem.*//' | tr '\n' ' ')
    check "$name: the bid's requests in their order" \
        "[ '$order' = 'GET /ws/eBayISAPI.dll GET /ws1/eBayISAPI.dll POST /aw-cgi/eBayISAPI.dll GET /ws/eBayISAPI.dll ' ]"
    echo "     $name: $order"
    kill -TERM "$run"
    wait "$run"
}

site ahead 20000
site behind -20000

if [ $failures -ne 0 ]; then
    for f in "$work"/*.out "$work"/*.err "$work"/*.log; do
        echo "--- $f"
        cat "$f"
    done
fi
echo "site clock end-to-end: $failures failure(s)"
[ $failures -eq 0 ]
