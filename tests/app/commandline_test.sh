#!/bin/sh
# The rowmend program's own command line, run as a process: help, version
# and usage errors need no display; a missing FILE ends before any window;
# the resources check starts the program offscreen and exits.
rowmend=${1:?usage: commandline_test.sh PATH-TO-ROWMEND}
work=$(mktemp -d "${TMPDIR:-/tmp}/rowmend_commandline_test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# The programs keep their preferences and snapshots in private folders.
mkdir -p "$work/data" "$work/tmp"
export XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
failures=0
check() { # name expected actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}
# No display and no platform: only what needs none may succeed.
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$rowmend" "$@"; }

out=$(nodisplay --help 2>"$work/err"); rc=$?
check "--help status" 0 "$rc"
check "--help first line" "Usage: rowmend [FILE]..." "$(printf '%s\n' "$out" | head -n 1)"
check "--help on standard error" "" "$(cat "$work/err")"
out=$(nodisplay -h); check "-h is --help" "$(nodisplay --help)" "$out"
out=$(nodisplay --version); rc=$?
check "--version status" 0 "$rc"
case $out in
"rowmend "[0-9]*.[0-9]*.[0-9]*) ;;
*) check "--version text" "rowmend X.Y.Z" "$out" ;;
esac

while IFS='|' read -r name status message args; do
    # shellcheck disable=SC2086 # the table's arguments are split on purpose
    out=$(eval "nodisplay $args" 2>"$work/err"); rc=$?
    check "$name: status" "$status" "$rc"
    check "$name: standard output" "" "$out"
    eval "message=\"$message\""
    check "$name: message" "$message" "$(head -n 1 "$work/err")"
done <<'CASES'
unknown option|2|rowmend: unknown option '--bogus'|--bogus
unknown short option after a file|2|rowmend: unknown option '-x'|"$work" -x
resources check with a file|2|rowmend: --check-resources takes no FILE|--check-resources "$work"
missing file|1|rowmend: $work/gone.ale: no such file or folder|"$work" "$work/gone.ale"
CASES

# Started offscreen from the build, it finds the resources built beside it.
out=$(QT_QPA_PLATFORM=offscreen "$rowmend" --check-resources 2>&1); rc=$?
check "--check-resources status" 0 "$rc"
check "--check-resources finds all" 5 "$(printf '%s\n' "$out" |
    grep -cE '\((found|applied|loaded)\)$')"

# SIGTERM and SIGHUP close the window as its close box does: the geometry
# and the preferences are saved. A start removes the undo folder an ended
# process left (its lock held by no one), and only that.
for sig in TERM HUP; do
    rm -rf "$work/data"
    mkdir -p "$work/tmp/rowmend-999999999" "$work/tmp/rowmend-notes"
    : >"$work/tmp/rowmend-999999999/.lock"
    : >"$work/tmp/rowmend-999999999/rowmend-abc123.und"
    chmod 700 "$work/tmp/rowmend-999999999" "$work/tmp/rowmend-notes"
    QT_QPA_PLATFORM=offscreen "$rowmend" >"$work/out" 2>&1 &
    pid=$!
    prefs="$work/data/KLP/Rowmend/preferences.json"
    # Up once the first start has written the defaults, then the event loop.
    tries=0
    while [ ! -s "$prefs" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    sleep 1
    kill -s "$sig" $pid
    wait $pid; rc=$?
    check "SIG$sig: exit status" 0 "$rc"
    check "SIG$sig: the geometry was saved" 1 "$(grep -c '"mainPos": \[$' "$prefs")"
    check "SIG$sig: the ended process's undo folder is gone" no \
        "$([ -e "$work/tmp/rowmend-999999999" ] && echo yes || echo no)"
    check "SIG$sig: another folder stays" yes \
        "$([ -d "$work/tmp/rowmend-notes" ] && echo yes || echo no)"
done

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
