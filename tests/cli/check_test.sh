#!/bin/sh
# rowmend-cli check, and --check of convert and apply: the lines scripts read,
# the exit statuses, standard input, and nothing written on errors.
cli=${1:?usage: check_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"
examples=$(dirname "$0")/../../examples

heading='Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\nFPS\t25\r\rColumn\r'
names='Name\tTracks\tStart\tEnd\tDuration\tTape\r\rData\r'
# shellcheck disable=SC2059 # the formats are the logs
printf "$heading$names"'A1\tVA1A2\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA001\r' >"$work/clean.ale"
# shellcheck disable=SC2059
printf "$heading$names"'A1\tVA1A2\t10:00:00:00\t10:00:10:00\t00:00:10:00\tA 001\r' >"$work/warned.ale"
# shellcheck disable=SC2059
printf "$heading$names"'A1\tVA1A2\t10:00:00:00\t09:00:00:00\t\tA001\r\tV\t10:00:00:25\t10:00:01:00\t00:00:01:00\tA001\r' \
    >"$work/bad.ale"

# The lines: LOG:ROW:COLUMN: SEVERITY: ID: MESSAGE, then the counts.
out=$("$cli" check "$work/clean.ale" 2>"$work/err"); rc=$?
check "a clean log" "0 $work/clean.ale: 0 errors, 0 warnings" "$rc $out"
check "a clean log says nothing on standard error" "" "$(cat "$work/err")"
out=$("$cli" check "$work/warned.ale"); rc=$?
check "warnings alone exit 0" 0 "$rc"
check "a warning" "$work/warned.ale:1:Tape: warning: tape-characters: Tape \"A 001\" holds a blank: an editing system takes letters, digits, \"_\" and \"-\" in a tape name.
$work/warned.ale: 0 errors, 1 warning" "$out"
out=$("$cli" check "$work/bad.ale"); rc=$?
check "errors exit 1" 1 "$rc"
check "errors, row by row" "$work/bad.ale:1:End: error: end-before-start: End 09:00:00:00 is earlier than Start 10:00:00:00.
$work/bad.ale:2:Name: error: empty-name: Name is empty: an editing system needs a name for every clip.
$work/bad.ale:2:Start: error: bad-timecode: Start \"10:00:00:25\" is not a timecode at 25 fps: frames go to 24.
$work/bad.ale: 3 errors, 0 warnings" "$out"

# --rate: the timecodes at another rate than the heading's.
out=$("$cli" check "$work/bad.ale" --rate 30 | grep -c bad-timecode)
check "--rate 30 takes frame 25" 0 "$out"
out=$("$cli" check "$work/clean.ale" --rate 29.97d); rc=$?
check "--rate 29.97d marks the colons" "0 3" "$rc $(printf '%s\n' "$out" | grep -c ': warning: drop-frame-mark: ')"

# --output-encoding: what Save ALE would write as "?".
# shellcheck disable=SC2059
printf "$heading"'Name\tTracks\tStart\tEnd\tNotes\r\rData\rA1\tV\t10:00:00:00\t10:00:01:00\t\303\251t\303\251\r' \
    >"$work/utf8.ale"
out=$("$cli" check "$work/utf8.ale" --encoding utf-8 | cut -d: -f1-5 | sed "s|$work/||")
check "cp1255 lacks é" "utf8.ale:1:Notes: warning: not-encodable
utf8.ale: 0 errors, 1 warning" "$out"
out=$("$cli" check "$work/utf8.ale" --encoding utf-8 --output-encoding utf-8); rc=$?
check "utf-8 holds it" "0 $work/utf8.ale: 0 errors, 0 warnings" "$rc $out"

# --json: one array, the same findings.
out=$("$cli" check "$work/warned.ale" --json); rc=$?
check "--json status" 0 "$rc"
check "--json" '[
  {
    "row": 1,
    "column": "Tape",
    "severity": "warning",
    "id": "tape-characters",
    "message": "Tape \"A 001\" holds a blank: an editing system takes letters, digits, \"_\" and \"-\" in a tape name."
  }
]' "$out"
out=$("$cli" check "$work/clean.ale" --json)
check "--json of a clean log" "[]" "$out"
out=$("$cli" check "$work/bad.ale" --json); rc=$?
check "--json with errors exits 1" 1 "$rc"

# Standard input, sniffed or read as --from says; its name in the lines.
out=$("$cli" check - <"$work/bad.ale" | tail -n 1)
check "standard input" "standard input: 3 errors, 0 warnings" "$out"
# shellcheck disable=SC2002 # a pipe, not a file
out=$(cat "$work/warned.ale" | "$cli" check - | head -n 1 | cut -d: -f1-4)
check "standard input through a pipe" "standard input:1:Tape: warning" "$out"
out=$(printf 'Name,Tracks,Start,End\nA1,V,10:00:00:00,10:00:01:00\n' |
    "$cli" check - --from csv --rate 25); rc=$?
check "a CSV on standard input" "0 standard input: 0 errors, 0 warnings" "$rc $out"

# A column name with a line break stays on its line, a blank in its place.
out=$(printf 'Name,Tracks,Start,End,"Sound\nRoll"\nA1,V,10:00:00:00,10:00:01:00,S1\n' |
    "$cli" check - --from csv --rate 25 | head -n 1 | cut -d: -f1-5)
check "a name with a line break" "standard input:-:Sound Roll: warning: line-break" "$out"

# A log that cannot be read: status 1, the reason on standard error.
out=$("$cli" check "$work/missing.ale" 2>"$work/err"); rc=$?
check "a missing log" "1 " "$rc $out"
[ -s "$work/err" ] || check "a missing log says why" "a message" ""

# The examples: the camera log is clean; the sound report is no clip log.
out=$("$cli" check "$examples/day01_camera.ale"); rc=$?
check "the example log" "0 $examples/day01_camera.ale: 0 errors, 0 warnings" "$rc $out"

# convert --check: errors write nothing and leave an old file as it was;
# warnings are told and the file is written.
printf 'old' >"$work/out.ale"
out=$("$cli" convert "$work/bad.ale" "$work/out.ale" --check 2>"$work/err"); rc=$?
check "convert --check with errors" "1 old" "$rc $(cat "$work/out.ale")"
check "convert --check says why" "$work/out.ale:1:End: error: end-before-start: End 09:00:00:00 is earlier than Start 10:00:00:00.
$work/out.ale:2:Name: error: empty-name: Name is empty: an editing system needs a name for every clip.
$work/out.ale:2:Start: error: bad-timecode: Start \"10:00:00:25\" is not a timecode at 25 fps: frames go to 24.
$work/out.ale: 3 errors, 0 warnings
error: $work/out.ale not written: the log has 3 errors an editing system may refuse (--check)" \
    "$(cat "$work/err")"
out=$("$cli" convert "$work/bad.ale" - --to ale --check 2>/dev/null); rc=$?
check "convert --check to standard output writes nothing" "1 " "$rc $out"
"$cli" convert "$work/warned.ale" "$work/warned_out.ale" --check 2>"$work/err"; rc=$?
check "convert --check with warnings writes" "0 yes" \
    "$rc $([ -s "$work/warned_out.ale" ] && echo yes || echo no)"
check "convert --check tells the warnings" 2 "$(wc -l <"$work/err" | tr -d ' ')"
"$cli" convert "$work/clean.ale" "$work/clean_out.ale" --check 2>"$work/err"; rc=$?
check "convert --check of a clean log" "0 " "$rc $(cat "$work/err")"
"$cli" convert "$work/bad.ale" "$work/unchecked.ale"; rc=$?
check "convert without --check writes" "0 yes" \
    "$rc $([ -s "$work/unchecked.ale" ] && echo yes || echo no)"
# The log is checked as it is written: a CSV gets the heading OUT gets.
printf 'Name,Tracks,Start,End\nA1,V,10:00:00:00,10:00:00:29\n' >"$work/in.csv"
"$cli" convert "$work/in.csv" "$work/from_csv.ale" --check 2>"$work/err"; rc=$?
check "convert --check reads a CSV at the FPS written" 1 "$rc"
"$cli" convert "$work/in.csv" "$work/from_csv.ale" --check --fps "FPS 30"; rc=$?
check "convert --check at --fps" 0 "$rc"

# apply --check: the log after the operations.
out=$("$cli" apply "$work/bad.ale" "$work/applied.ale" --check --set-text Name X 2>&1); rc=$?
check "apply --check with errors" "1 no" "$rc $([ -e "$work/applied.ale" ] && echo yes || echo no)"
"$cli" apply "$work/bad.ale" "$work/applied.ale" --set-text Name X --set-text Start 10:00:00:00 \
    --set-text End 10:00:01:00 --check 2>"$work/err"; rc=$?
check "apply --check once the operations mend it" "0 yes" \
    "$rc $([ -s "$work/applied.ale" ] && echo yes || echo no)"
check "apply --check tells what is left" "$work/applied.ale:2:Name: warning: duplicate-clip" \
    "$(head -n 1 "$work/err" | cut -d: -f1-5)"

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
