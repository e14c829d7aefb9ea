#!/usr/bin/env bash
# Start-up of the desktop program on a virtual X screen: the time from process
# start until the main window is loaded (hidden) and the splash is on screen,
# and the peak memory (VmHWM) once it has settled. Runs N times (default 5).
# Usage: bench/startup.sh [BIDLARK] [N]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bidlark=${1:-$here/../build/bin/Bidlark}
runs=${2:-5}
. "$here/../tests/e2e/xsession.sh"
xsession_start
work=$(mktemp -d)
trap 'xsession_stop; rm -rf "$work"' EXIT
mkdir -p "$work/prog" "$work/runtime" "$work/config"
chmod 700 "$work/runtime"
cp "$bidlark" "$work/prog/Bidlark"
cp "$(dirname "$bidlark")"/{dead,live,queued}.ico "$work/prog/" 2>/dev/null || true

times=()
peaks=()
for i in $(seq 1 "$runs"); do
    start=$(date +%s%N)
    XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$work/prog/Bidlark" >/dev/null 2>&1 &
    pid=$!
    # The splash is shown right after the main window's load.
    until xdotool search --onlyvisible --class Bidlark >/dev/null 2>&1; do sleep 0.002; done
    end=$(date +%s%N)
    sleep 1.5
    peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    times+=($(((end - start) / 1000000)))
    peaks+=("$peak")
    echo "run $i: $(((end - start) / 1000000)) ms to the loaded main window, peak ${peak} kB"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
sortedp=($(printf '%s\n' "${peaks[@]}" | sort -n))
echo "median: ${sorted[$((runs / 2))]} ms, peak memory median $((${sortedp[$((runs / 2))]} / 1024)) MB"
