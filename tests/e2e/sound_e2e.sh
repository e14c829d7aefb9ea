#!/usr/bin/env bash
# The Qt sound output against a real sound server: a private PulseAudio with a
# null sink, in its own runtime folder, for the player tests that need one.
# Usage: sound_e2e.sh TST_TRAYALERT
set -u
tests=$1

for tool in pulseaudio pactl; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
done

work=$(mktemp -d)
pa=""
cleanup() {
    [ -n "$pa" ] && kill "$pa" 2>/dev/null && wait "$pa" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
unset PULSE_SERVER
pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=false \
    -L "module-null-sink sink_name=bidlark_null" -L module-native-protocol-unix >"$work/pulse.log" 2>&1 &
pa=$!
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
pactl info >/dev/null 2>&1 || { echo "FAIL the sound server did not start"; cat "$work/pulse.log"; exit 1; }

test=QtWavePlayer.PlaysToTheEndOnASoundServerAndStopsWhenTold
BIDLARK_SOUND_SERVER=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$tests" --gtest_filter="$test" >"$work/out.log" 2>&1
rc=$?
cat "$work/out.log"
[ $rc -eq 0 ] || exit 1
# Passed, not skipped, and not filtered away.
grep -q "^\[       OK \] $test" "$work/out.log" || { echo "FAIL $test did not run"; exit 1; }
