#!/usr/bin/env bash
# Start-up of the desktop program against a bare Qt window on the same virtual
# X screen. Bidlark starts on a full program folder (50 auctions in the auction
# file, 1,000 history lines, written by bench/fill_store as the program writes
# them; their item pages from the tests' eBay server when it is built); the
# bare window is bench/bare_window. For each program it reports the time from
# process start until its first window (Bidlark's splash) is mapped on the
# screen (told by the X server to bench/map_watch, which starts it), the
# peak memory (VmHWM) once it has settled, and the shared libraries it has
# mapped then (/proc/PID/maps); then the medians and Bidlark's ratios. The two
# programs take turns, N runs each (default 7) after one unmeasured warm-up.
#
# Usage: bench/startup.sh [BIDLARK] [N]
#   BIDLARK   the program (default build/bin/Bidlark); bare_window, fill_store
#             and map_watch are taken from bench/ of the same build folder
#   STARTUP_SETTLE=SECONDS   wait before reading the memory (default 3)
#   STARTUP_AUCTIONS=N STARTUP_HISTORY=N   the store (default 50 and 1000)
#   STARTUP_LIBS=1           also list the libraries only Bidlark maps
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bidlark=$(realpath "${1:-$here/../build/bin/Bidlark}")
runs=${2:-7}
settle=${STARTUP_SETTLE:-3}
auctions=${STARTUP_AUCTIONS:-50}
history=${STARTUP_HISTORY:-1000}
bin=$(dirname "$bidlark")
bare=$bin/../bench/bare_window
fill=$bin/../bench/fill_store
watch=$bin/../bench/map_watch
for program in "$bidlark" "$bare" "$fill" "$watch"; do
    [ -x "$program" ] || { echo "startup.sh: $program is not built" >&2; exit 2; }
done

. "$here/../tests/e2e/xsession.sh"
xsession_start
work=$(mktemp -d)
server_pid=
cleanup()
{
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    xsession_stop
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/prog" "$work/bare" "$work/runtime" "$work/config" "$work/home"
chmod 700 "$work/runtime"
# The program's folder as a build leaves it: the program and what ships beside it.
cp "$bidlark" "$work/prog/Bidlark"
for file in dead.ico live.ico queued.ico placed.ico type.wav libnxTRAYALRTCTL.so; do
    [ -e "$bin/$file" ] && cp "$bin/$file" "$work/prog/"
done
[ -d "$bin/../lib/bidlark" ] && mkdir -p "$work/lib" && cp -r "$bin/../lib/bidlark" "$work/lib/"
cp "$bare" "$work/bare/bare_window"

pages=
if [ -x "$bin/test-ebay-server" ]; then
    items=()
    for i in $(seq 1 "$auctions"); do
        items+=(--item "$((110000000000 + i))=running")
    done
    "$bin/test-ebay-server" "${items[@]}" >"$work/port" 2>/dev/null &
    server_pid=$!
    for i in $(seq 1 100); do
        [ -s "$work/port" ] && break
        sleep 0.1
    done
    [ -s "$work/port" ] || { echo "startup.sh: the test eBay server did not start" >&2; exit 1; }
    pages=http://127.0.0.1:$(head -n1 "$work/port")
else
    # Without the tests' server the pages are refused at once, never fetched from the net.
    pages=http://127.0.0.1:9
fi
"$fill" "$work/prog" "$auctions" "$history" "$pages"

# Both programs run at a raised priority where that is allowed, so that other
# work on the machine disturbs their timing less.
priority=()
if nice -n -10 true 2>/dev/null; then
    priority=(nice -n -10)
fi

# Runs one program; prints "MS KB LIBS" and, to $work/maps.NAME, its libraries.
# map_watch starts it and reports the X server's own moment of its first
# window's mapping (Bidlark's splash; the main window loads hidden).
measure()
{
    local name=$1 program=$2 ms pid peak
    read -r ms pid < <(HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config \
        XDG_DATA_HOME=$work/home/data "${priority[@]}" "$watch" "$program") || true
    [ -n "${pid:-}" ] || { echo "startup.sh: $name showed no window" >&2; exit 1; }
    sleep "$settle"
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    awk '$6 ~ /\.so(\.[0-9]+)*$/ {print $6}' "/proc/$pid/maps" | sort -u >"$work/maps.$name"
    kill "$pid"
    # Not this shell's child: it is waited for by looking.
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    echo "$ms $peak $(wc -l <"$work/maps.$name")"
}

median()
{
    sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

measure bare "$work/bare/bare_window" >/dev/null
measure bidlark "$work/prog/Bidlark" >/dev/null
: >"$work/bare.txt"
: >"$work/bidlark.txt"
for i in $(seq 1 "$runs"); do
    read -r bms bkb blibs < <(measure bare "$work/bare/bare_window")
    read -r ms kb libs < <(measure bidlark "$work/prog/Bidlark")
    echo "$bms $bkb $blibs" >>"$work/bare.txt"
    echo "$ms $kb $libs" >>"$work/bidlark.txt"
    echo "run $i: bare window $bms ms, ${bkb} kB, $blibs libraries;" \
        "Bidlark $ms ms to the splash, ${kb} kB, $libs libraries"
done

bare_ms=$(cut -d' ' -f1 "$work/bare.txt" | median)
bare_kb=$(cut -d' ' -f2 "$work/bare.txt" | median)
bare_libs=$(cut -d' ' -f3 "$work/bare.txt" | median)
ms=$(cut -d' ' -f1 "$work/bidlark.txt" | median)
kb=$(cut -d' ' -f2 "$work/bidlark.txt" | median)
libs=$(cut -d' ' -f3 "$work/bidlark.txt" | median)
echo "store: $auctions auctions, $history history lines, item pages from $pages"
printf 'bare window: median %s ms, peak %.1f MB, %s libraries\n' "$bare_ms" "$(echo "$bare_kb / 1024" | bc -l)" "$bare_libs"
printf 'Bidlark:     median %s ms, peak %.1f MB, %s libraries\n' "$ms" "$(echo "$kb / 1024" | bc -l)" "$libs"
printf 'ratio:       time %.2f, memory %.2f\n' "$(echo "$ms / $bare_ms" | bc -l)" "$(echo "$kb / $bare_kb" | bc -l)"
if [ -n "${STARTUP_LIBS:-}" ]; then
    echo "libraries only Bidlark maps:"
    comm -13 <(xargs -n1 basename <"$work/maps.bare" | sort) <(xargs -n1 basename <"$work/maps.bidlark" | sort) |
        sed 's/^/  /'
fi
