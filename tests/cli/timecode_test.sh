#!/bin/sh
# rowmend-cli frames / timecode: conversions, standard input, exit statuses.
cli=${1:?usage: timecode_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"

nl='
'

out=$("$cli" frames 29.97d '00:01:00;02' '00:10:00;00'); rc=$?
check "drop-frame texts to frames" "1800${nl}17982" "$out"
check "drop-frame texts exit status" 0 "$rc"

out=$("$cli" timecode 29.97d 1799 1800 17982 -1); rc=$?
check "frames to drop-frame texts" "00:00:59;29${nl}00:01:00;02${nl}00:10:00;00${nl}23:59:59;29" "$out"
check "frames to texts exit status" 0 "$rc"

# Standard input: CR LF line ends, a last line without a line end.
out=$(printf '01:00:00:00\r\n00:00:01.50\n00:00:00:99' | "$cli" frames 25); rc=$?
check "frames from standard input" "90000${nl}37${nl}99" "$out"
check "frames from standard input exit status" 0 "$rc"

out=$(printf '30\n+25\n' | "$cli" timecode 30000/1001); rc=$?
check "timecode from standard input" "00:00:01:00${nl}00:00:00:25" "$out"

# A value that fails is reported, the others are still converted, status 1.
err=$(printf '00:00:01:00\n00:0x:00:00\n00:00:02:00\n' | "$cli" frames 25 2>&1 >/dev/null); rc=$?
check "bad value exit status" 1 "$rc"
case $err in
"error: "*00:0x:00:00*) ;;
*) check "bad value message" "error: ... 00:0x:00:00 ..." "$err" ;;
esac
out=$(printf '00:00:01:00\n00:0x:00:00\n00:00:02:00\n' | "$cli" frames 25 2>/dev/null)
check "values around a bad one" "25${nl}50" "$out"

err=$("$cli" timecode 25 12.5 2>&1 >/dev/null); rc=$?
check "fraction of a frame exit status" 1 "$rc"
check "fraction of a frame message" 'error: "12.5" is not a whole number of frames' "$err"

# The rate 0 reads texts but cannot write them.
"$cli" timecode 0 5 >/dev/null 2>&1; rc=$?
check "rate 0 text exit status" 1 "$rc"

# A bad rate stops before any value.
out=$("$cli" frames 25fps 00:00:01:00 2>/dev/null); rc=$?
check "bad rate exit status" 2 "$rc"
check "bad rate output" "" "$out"
"$cli" timecode >/dev/null 2>&1; rc=$?
check "missing rate exit status" 2 "$rc"

# A line longer than 1 MiB is no value: reported by its number and skipped,
# the lines around it still converted, status 1.
long=$(head -c 1100000 /dev/zero | tr '\0' '1')
out=$(printf '00:00:01:00\n%s\n00:00:02:00\n' "$long" | "$cli" frames 25 2>"$work/err"); rc=$?
check "lines around an overlong one" "25${nl}50" "$out"
check "overlong line exit status" 1 "$rc"
check "overlong line message" "error: line 2 of standard input is longer than 1 MiB; it is skipped" \
    "$(cat "$work/err")"

# Endless input without a line break takes bounded memory: 300 MB of NUL
# bytes under a 200 MB address-space limit.
rc=$( (ulimit -v 200000; head -c 300000000 /dev/zero | "$cli" frames 25 >/dev/null 2>"$work/err"; echo $?) )
check "no line break in 300 MB exit status" 1 "$rc"
check "no line break in 300 MB message" "error: line 1 of standard input is longer than 1 MiB; it is skipped" \
    "$(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "all timecode cli checks passed"
exit "$failures"
