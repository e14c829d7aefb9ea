# Sourced by the end-to-end tests of bidlark-cli: a work folder and the
# programs started in the background, both gone on exit; no session bus and
# no display, so the account goes into the settings file, never a real keyring.
#   work                       the work folder
#   pids                       add the programs started, to be killed on exit
#   check NAME COMMAND         prints ok or FAIL for one check and counts failures
#   wait_for CONDITION SECONDS waits for a condition, polling
#   running PID                true while the process runs
#   ms_of STAMP                "2030-06-01T12:00:03.012" as ms since the epoch
#   start_server NAME OPTS...  the test eBay server ($server) for account bob,
#                              its password in $work/pw; sets port, logs to
#                              $work/NAME.log
#   account_folder DIR PORT    makes DIR a program folder with the services of
#                              the test server on PORT and bob's account

work=$(mktemp -d)
pids=()
cli_session_cleanup() {
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cli_session_cleanup EXIT
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
unset DISPLAY WAYLAND_DISPLAY

# Account bob's password, as the test server and the program folders take it.
printf 'pa&ss word\n' >"$work/pw"

failures=0
check() {
    if eval "$2"; then
        echo "ok   $1"
    else
        echo "FAIL $1"
        failures=$((failures + 1))
    fi
}
wait_for() { # CONDITION SECONDS
    local end=$((SECONDS + $2))
    until eval "$1"; do
        [ $SECONDS -ge $end ] && return 1
        sleep 0.05
    done
}
running() { kill -0 "$1" 2>/dev/null; }
ms_of() { date -d "${1/T/ }" +%s%3N; }

start_server() {
    local name=$1
    shift
    "$server" --account bob --password-file "$work/pw" --log "$work/$name.log" "$@" >"$work/$name.port" &
    pids+=($!)
    disown $! # killed at the end, quietly
    wait_for "[ -s '$work/$name.port' ]" 10 || { echo "FAIL the test server did not start"; exit 1; }
    port=$(head -n 1 "$work/$name.port")
}

account_folder() {
    local dir=$1 base=http://127.0.0.1:$2
    mkdir -p "$dir"
    "$cli" --folder "$dir" settings set ItemPageAddress "$base" SignInAddress "$base" BidAddress "$base" \
        --section Services >/dev/null || exit 1
    "$cli" --folder "$dir" account set bob <"$work/pw" >/dev/null || exit 1
}
