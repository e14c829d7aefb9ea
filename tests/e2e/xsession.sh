# Sourced by the desktop end-to-end tests and scripts/screenshots: a virtual X
# screen with a notification-area host, cleaned up on exit.
#   xsession_start            sets DISPLAY, starts Xvfb and trayer
#   xsession_stop             ends them (also run on exit)
#   check NAME COMMAND        prints ok or FAIL for one check and counts failures
#   copy_program BIDLARK DIR  copies the desktop program into DIR, with its network library

xsession_pids=()

xsession_free_display()
{
    local n
    for n in $(seq 90 140); do
        if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then
            echo "$n"
            return 0
        fi
    done
    return 1
}

xsession_start()
{
    local n
    n=$(xsession_free_display) || { echo "no free X display number" >&2; return 1; }
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xsession_pids+=($!)
    export DISPLAY=":$n"
    # The programs must draw on this screen, whatever platform the caller's environment names,
    # and take it for an X11 session (their hotkeys are key grabs there) even when the caller
    # runs on a Wayland desktop.
    unset QT_QPA_PLATFORM WAYLAND_DISPLAY
    export XDG_SESSION_TYPE=x11
    local i
    for i in $(seq 1 50); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; return 1; }
    if command -v trayer >/dev/null 2>&1; then
        trayer --edge bottom --align right --widthtype pixel --width 200 --height 32 \
            --SetDockType false --transparent false >/dev/null 2>&1 &
        xsession_pids+=($!)
        sleep 0.5
    fi
    trap xsession_stop EXIT
}

xsession_stop()
{
    local pid
    for pid in "${xsession_pids[@]}"; do
        kill "$pid" 2>/dev/null
    done
    xsession_pids=()
}

# Waits up to $2 seconds (default 10) for a command to succeed.
wait_for()
{
    local cmd=$1 limit=${2:-10} i
    for i in $(seq 1 $((limit * 10))); do
        if eval "$cmd" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# True while a window with this exact name is mapped and viewable.
window_viewable()
{
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        return 0
    done
    return 1
}

# Ends the test at once unless every named tool is on PATH.
require_tools()
{
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps --test)"; exit 1; }
    done
}

# A work folder ($work) for a test of the program ($app) against the test
# server ($srv): on exit the X session ends, both are killed and the folder
# goes. xsession_start sets a trap of its own: set bidding_cleanup again after it.
bidding_work_folder()
{
    work=$(mktemp -d)
    app="" srv=""
    trap bidding_cleanup EXIT
}

bidding_cleanup()
{
    xsession_stop
    [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
    [ -n "$srv" ] && kill "$srv" 2>/dev/null
    rm -rf "$work"
}

# One named check: "ok" when the command succeeds, else "FAIL" and one more
# in $failures.
failures=0
check()
{
    if eval "$2" >/dev/null 2>&1; then
        echo "ok   - $1"
    else
        echo "FAIL - $1"
        failures=$((failures + 1))
    fi
}

# Copies the desktop program into a folder of its own, with the network
# library it loads on first use from ../lib/bidlark beside that folder (where
# a build tree and an installation have it).
copy_program()
{
    local bidlark=$1 folder=$2
    mkdir -p "$folder" "$folder/../lib"
    cp "$bidlark" "$folder/Bidlark"
    cp -r "$(dirname "$bidlark")/../lib/bidlark" "$folder/../lib/"
}
