#!/usr/bin/env bash
# The installed program: `cmake --install` lays out a Linux prefix (programs,
# the alert and network libraries in lib/bidlark, the desktop entry, icons, AppStream data,
# manual pages, completion, the systemd user unit), the entry and the data
# validate, the installed programs keep their files in the user's data folder
# and find what they ship, and the Debian package made from the same install
# lists its library dependencies, installs, runs and goes away again.
# Usage: install_e2e.sh BUILD_DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
build=$1

work=$(mktemp -d)
app=""
cleanup() {
    xsession_stop
    [ -n "$app" ] && kill -KILL "$app" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
prefix=$work/prefix
data=$work/data

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install succeeds" "[ $? -eq 0 ]"
for file in bin/Bidlark bin/bidlark-cli bin/trayalert-demo lib/bidlark/libnxTRAYALRTCTL.so lib/bidlark/libbidlarknet.so \
    share/applications/com.bidlark.Bidlark.desktop share/metainfo/com.bidlark.Bidlark.metainfo.xml \
    share/icons/hicolor/16x16/apps/bidlark.png share/icons/hicolor/256x256/apps/bidlark.png \
    share/icons/hicolor/scalable/apps/bidlark.svg share/man/man1/Bidlark.1 share/man/man1/bidlark-cli.1 \
    share/bash-completion/completions/bidlark-cli lib/systemd/user/bidlark-run.service \
    share/bidlark/dead.ico share/bidlark/placed.ico share/bidlark/type.wav lib/bidlark/bidlark-browser-host \
    share/bidlark/browser/chromium/manifest.json share/bidlark/browser/firefox/manifest.json \
    share/bidlark/browser/chromium/background.js share/bidlark/browser/bidlark-firefox.xpi \
    share/bidlark/browser/bidlark-chromium.zip; do
    check "installed: $file" "[ -s '$prefix/$file' ]"
done
check "installed: the designer plugin in Qt's plugins folder" \
    "ls '$prefix'/lib/*/qt6/plugins/designer/libbidlarkwidgets.so"
check "the desktop entry validates" "desktop-file-validate '$prefix/share/applications/com.bidlark.Bidlark.desktop'"
check "the AppStream data validates" \
    "appstreamcli validate --no-net '$prefix/share/metainfo/com.bidlark.Bidlark.metainfo.xml'"
check "the manual pages format without warnings" \
    "[ -z \"\$(man --warnings -l '$prefix/share/man/man1/bidlark-cli.1' 2>&1 >/dev/null)\" ]"
check "the user unit runs the installed program" \
    "grep -qx 'ExecStart=$prefix/bin/bidlark-cli run' '$prefix/lib/systemd/user/bidlark-run.service'"

# The installed programs keep their files in the user's data folder.
cli() { XDG_DATA_HOME=$data "$prefix/bin/bidlark-cli" "$@"; }
check "bidlark-cli folder names the user's data folder" "[ \"\$(cli folder)\" = '$data/bidlark' ]"
check "... made for the user alone" "[ \"\$(stat -c %a '$data/bidlark')\" = 700 ]"
cli settings set KeyName E >/dev/null
check "settings go there" "[ -s '$data/bidlark/settings.hive' ]"
check "nothing is written beside the programs" "[ \$(ls '$prefix/bin' | wc -l) -eq 3 ]"
mkdir -p "$work/home/.config/chromium"
HOME=$work/home XDG_CONFIG_HOME=$work/home/.config cli browser install >"$work/browser.out" 2>&1
check "the installed bidlark-cli browser install names the installed host" \
    "grep -q '\"path\": \"$(readlink -f "$prefix")/lib/bidlark/bidlark-browser-host\"' \
        '$work/home/.config/chromium/NativeMessagingHosts/com.bidlark.browser_host.json'"

xsession_start || exit 1
trap cleanup EXIT
XDG_DATA_HOME=$data XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$prefix/bin/Bidlark" \
    >"$work/out.log" 2>&1 &
app=$!
mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
check "the installed Bidlark starts into its data folder" "wait_for '[ -s \"$data/bidlark/bidlark.ini\" ] || [ -s \"$data/bidlark/listings.dat\" ] || grep -q Bidlark \"$data/bidlark/settings.hive\"' 10"
XDG_DATA_HOME=$data XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config "$prefix/bin/Bidlark" --show \
    >>"$work/out.log" 2>&1
check "a second start (the menu entry's \"Open Bidlark\") shows the running one's window" \
    "wait_for 'window_viewable \"Bidlark Application\"' 10"
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""

# The Debian package from the same install.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1)
deb=$(ls "$work"/package/bidlark_*.deb 2>/dev/null | head -n 1)
check "the package is made" "[ -s '$deb' ]"
check "its dependencies are worked out from the binaries" \
    "dpkg-deb -f '$deb' Depends | grep -q 'libqt6core6 (>= ' && dpkg-deb -f '$deb' Depends | grep -q 'libical3'"
check "it holds the programs under /usr" "dpkg-deb -c '$deb' | grep -q ' ./usr/bin/Bidlark$'"
check "... and the network library beside the alert library" \
    "dpkg-deb -c '$deb' | grep -q ' ./usr/lib/bidlark/libbidlarknet.so$'"
check "its unit runs /usr/bin/bidlark-cli" \
    "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/lib/systemd/user/bidlark-run.service | grep -qx 'ExecStart=/usr/bin/bidlark-cli run'"
if [ "$(id -u)" = 0 ] && [ "$(dpkg-query -W -f='${Status}' bidlark 2>/dev/null)" != "install ok installed" ]; then
    # On a machine of its own (CI), the package is installed for real and removed again.
    dpkg -i "$deb" >"$work/dpkg.log" 2>&1
    check "the package installs" "[ $? -eq 0 ]"
    check "the installed bidlark-cli finds the user's data folder" \
        "[ \"\$(XDG_DATA_HOME=$data /usr/bin/bidlark-cli folder)\" = '$data/bidlark' ]"
    dpkg -P bidlark >>"$work/dpkg.log" 2>&1
    check "... and goes away with it" "[ ! -e /usr/bin/Bidlark ] && [ ! -e /usr/lib/bidlark ] && [ ! -e /usr/share/bidlark ]"
else
    echo "skip installing the package (not root, or a package named bidlark is installed here)"
fi

if [ "$failures" -ne 0 ]; then
    echo "--- install"; cat "$work/install.log"
    echo "--- program"; cat "$work/out.log"
    echo "--- cpack"; cat "$work/cpack.log" 2>/dev/null
    echo "--- dpkg"; cat "$work/dpkg.log" 2>/dev/null
fi
echo "install end-to-end: $failures failure(s)"
[ "$failures" -eq 0 ]
