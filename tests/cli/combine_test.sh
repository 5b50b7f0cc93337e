#!/bin/sh
# rowmend-cli apply --append, --merge-text and --merge-tc: a picture log with
# the sound roll's scenes and takes by timecode, notes by clip name, the
# second log read like IN, and the window's messages when a merge is refused.
cli=${1:?usage: combine_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"

# The picture log (UTF-8, CR line ends). Sound row 2 meets A001 and A002, row 1
# meets A001 only, row 3 meets nothing.
printf 'Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rFPS\t25\r\rColumn\r' >"$work/pic.ale"
printf 'Name\tStart\tEnd\tTape\r\rData\r' >>"$work/pic.ale"
printf 'A001\t10:00:00:00\t10:00:10:00\tT1\r' >>"$work/pic.ale"
printf 'A002\t10:00:10:01\t10:00:20:00\tT1\r' >>"$work/pic.ale"
printf 'A003\t11:00:00:00\t11:00:05:00\tT2\r' >>"$work/pic.ale"
printf 'Roll,Start,End,Scene,Take\r\nS1,09:59:58:00,10:00:03:00,12,1\r\n' >"$work/snd.csv"
printf 'S1,10:00:05:00,10:00:12:00,13,2\r\nS2,12:00:00:00,12:00:10:00,14,1\r\n' >>"$work/snd.csv"
printf 'Clip,Note,Scene\r\nA002,good,12\r\nA001,ng,11\r\nA001,later,99\r\n' >"$work/notes.csv"

apply() { # out arguments...
    out=$1
    shift
    "$cli" apply "$work/pic.ale" "$work/$out" --encoding utf-8 "$@"
}
csv() { printf "$@" | sed 's/$/\r/'; }

# By timecode: the last overlapping sound row wins; the ranges are only read.
apply tc.csv --merge-tc "$work/snd.csv" Start End Start End Scene Take --; rc=$?
check "merge on TC exit status" 0 "$rc"
check "merge on TC" "$(csv 'Name,Start,End,Tape,Scene,Take
A001,10:00:00:00,10:00:10:00,T1,13,2
A002,10:00:10:01,10:00:20:00,T1,13,2
A003,11:00:00:00,11:00:05:00,T2,,')" "$(cat "$work/tc.csv")"

# None: each sound row is the point of its start; the list runs to the end.
apply point.csv --merge-tc "$work/snd.csv" Start End Start None Scene
check "merge on TC, new start alone" "$(csv 'Name,Start,End,Tape,Scene
A001,10:00:00:00,10:00:10:00,T1,13
A002,10:00:10:01,10:00:20:00,T1,
A003,11:00:00:00,11:00:05:00,T2,')" "$(cat "$work/point.csv")"

# By text: the first matching row wins; the new match column goes into the
# current one; operations after "--" run on the merged log.
apply text.csv --merge-text "$work/notes.csv" Name Clip Note Clip -- --sort Note; rc=$?
check "merge on text exit status" 0 "$rc"
check "merge on text" "$(csv 'Name,Start,End,Tape,Note
A003,11:00:00:00,11:00:05:00,T2,
A002,10:00:10:01,10:00:20:00,T1,good
A001,10:00:00:00,10:00:10:00,T1,ng')" "$(cat "$work/text.csv")"

# No columns to copy: the log as it was.
apply none.csv --merge-text "$work/notes.csv" Name Clip --
"$cli" convert "$work/pic.ale" "$work/plain.csv" --encoding utf-8
check "merge of no columns" "$(cat "$work/plain.csv")" "$(cat "$work/none.csv")"

# Append: the new rows below, columns matched by name, new ones at the end.
printf 'X,Y\r\n1,2\r\n3,4\r\n' >"$work/xy.csv"
printf 'Y,Z\r\n5,6\r\n7,8\r\n9,10\r\n' >"$work/yz.csv"
"$cli" apply "$work/xy.csv" "$work/xyz.csv" --append "$work/yz.csv"; rc=$?
check "append exit status" 0 "$rc"
check "append" "$(csv 'X,Y,Z
1,2,
3,4,
,5,6
,7,8
,9,10')" "$(cat "$work/xyz.csv")"

# FILE is read like IN, with the same --encoding (here the default, cp1255).
printf 'Clip,Note\r\nA001,\371\354\345\355\r\n' >"$work/hebrew.csv"
printf 'Heading\rFIELD_DELIM\tTABS\rFPS\t25\r\rColumn\rName\tStart\r\rData\rA001\t1\r' \
    >"$work/cp.ale"
"$cli" apply "$work/cp.ale" "$work/cp.csv" --merge-text "$work/hebrew.csv" Name Clip Note
check "second log in the input encoding" "$(csv 'Name,Start,Note
A001,1,שלום')" "$(cat "$work/cp.csv")"

# Each merge and append says on standard error what it found.
reports() { # name expected arguments...
    name=$1 expected=$2
    shift 2
    "$cli" apply "$@" 2>"$work/err" >/dev/null; rc=$?
    check "$name exit status" 0 "$rc"
    check "$name" "$expected" "$(cat "$work/err")"
}
reports "report of a merge on TC" \
    "merge on TC with snd.csv: 2 of 3 rows matched; 1 did not; 1 row of snd.csv matched no row" \
    "$work/pic.ale" "$work/r.csv" --encoding utf-8 --merge-tc "$work/snd.csv" Start End Start End Scene
reports "report of a merge on text" \
    "merge on text with notes.csv: 2 of 3 rows matched; 1 did not; 0 rows of notes.csv matched no row" \
    "$work/pic.ale" "$work/r.csv" --encoding utf-8 --merge-text "$work/notes.csv" Name Clip Note
reports "report of an append" \
    "append yz.csv: 3 rows of yz.csv below the 2 rows of the log; 5 rows in all" \
    "$work/xy.csv" "$work/r.csv" --append "$work/yz.csv"
reports "report of two merges, one line each" \
    "$(printf '%s\n' \
        "merge on TC with snd.csv: 2 of 3 rows matched; 1 did not; 1 row of snd.csv matched no row" \
        "merge on text with standard input: 1 of 3 rows matched; 2 did not; 0 rows of standard input matched no row")" \
    "$work/pic.ale" "$work/r.csv" --encoding utf-8 --merge-tc "$work/snd.csv" Start End Start End \
    -- --merge-text - Name Clip Note <<'EOF2'
Clip,Note
A003,late
EOF2

# A recorder's report merges on TC by its own timecode columns; its block
# stays out of the log.
printf 'Project,Night Train\r\nRoll,014\r\nDate,2023-05-12\r\n\r\n' >"$work/day14_sound.csv"
printf 'File Name,Scene,Take,Start TC,End TC,Notes\r\n' >>"$work/day14_sound.csv"
printf 'T014_001.wav,12,1,10:00:00:00,10:00:10:00,"good, clean"\r\n' >>"$work/day14_sound.csv"
printf 'T014_002.wav,12,2,10:00:12:00,10:00:20:00,\r\n' >>"$work/day14_sound.csv"
printf 'T014_003.wav,12A,1,10:01:00:00,10:01:30:00,plane\r\n' >>"$work/day14_sound.csv"
apply report.csv --merge-tc "$work/day14_sound.csv" Start End "Start TC" "End TC" Scene Take Notes \
    2>"$work/err"; rc=$?
check "merge of a sound report exit status" 0 "$rc"
check "merge of a sound report" "$(csv 'Name,Start,End,Tape,Scene,Take,Notes
A001,10:00:00:00,10:00:10:00,T1,12,1,"good, clean"
A002,10:00:10:01,10:00:20:00,T1,12,2,
A003,11:00:00:00,11:00:05:00,T2,,,')" "$(cat "$work/report.csv")"
check "merge of a sound report says so" "Report block of 4 lines above the table kept apart
merge on TC with day14_sound.csv: 2 of 3 rows matched; 1 did not; 1 row of day14_sound.csv matched no row" \
    "$(cat "$work/err")"

# Match options: names as the notes spell them. The log's names stay as they
# are, also with the match column among those copied.
printf 'Clip,Note\r\na002.WAV,good\r\nA001.wav,ng\r\nA0031,short\r\n' >"$work/loose.csv"
apply loose.csv --merge-text "$work/loose.csv" Name Clip --ignore-case --ignore-extension \
    Note Clip -- 2>"$work/err"; rc=$?
check "merge ignoring case and extension exit status" 0 "$rc"
check "merge ignoring case and extension" "$(csv 'Name,Start,End,Tape,Note
A001,10:00:00:00,10:00:10:00,T1,ng
A002,10:00:10:01,10:00:20:00,T1,good
A003,11:00:00:00,11:00:05:00,T2,')" "$(cat "$work/loose.csv")"
check "merge ignoring case and extension report" \
    "merge on text with loose.csv: 2 of 3 rows matched; 1 did not; 1 row of loose.csv matched no row" \
    "$(cat "$work/err")"
printf 'Clip,Note\r\na002.WAV,good\r\nA001.wav,ng\r\nA0031,short\r\n' >"$work/loose.csv"
apply first.csv --merge-text "$work/loose.csv" Name Clip --first-chars 4 Note 2>/dev/null
check "merge on the first characters" "$(csv 'Name,Start,End,Tape,Note
A001,10:00:00:00,10:00:10:00,T1,ng
A002,10:00:10:01,10:00:20:00,T1,
A003,11:00:00:00,11:00:05:00,T2,short')" "$(cat "$work/first.csv")"
apply exact.csv --merge-text "$work/loose.csv" Name Clip Note 2>/dev/null
check "without options the match is exact" "$(csv 'Name,Start,End,Tape,Note
A001,10:00:00:00,10:00:10:00,T1,
A002,10:00:10:01,10:00:20:00,T1,
A003,11:00:00:00,11:00:05:00,T2,')" "$(cat "$work/exact.csv")"

# Refused: the window's message, status 1, OUT as it was.
echo "old" >"$work/kept.csv"
fails() { # name message arguments...
    name=$1 message=$2
    shift 2
    apply kept.csv "$@" 2>"$work/err"; rc=$?
    check "$name exit status" 1 "$rc"
    check "$name message" "$message" "$(cat "$work/err")"
    check "$name leaves OUT" "old" "$(cat "$work/kept.csv")"
}
fails "column to copy missing" \
    "error: --merge-tc: Not all selected columns to add are present in the new file" \
    --merge-tc "$work/snd.csv" Start End Start End Scene Note --
fails "current match column missing" "error: --merge-text: Clip is not in current loaded file!" \
    --merge-text "$work/notes.csv" Clip Clip Note
fails "new match column missing" \
    "error: --merge-text: file nr is not in the newly loaded file!" \
    --merge-text "$work/notes.csv" Name "file nr" Note
fails "current end missing" "error: --merge-tc: Stop is not in current loaded file!" \
    --merge-tc "$work/snd.csv" Start Stop Start End Scene
fails "new start missing" "error: --merge-tc: In is not in the newly loaded file!" \
    --merge-tc "$work/snd.csv" Start End In None Scene
# The list of columns ends only at "--": an option before it is a name.
fails "an option inside the list" \
    "error: --merge-text: Not all selected columns to add are present in the new file" \
    --merge-text "$work/notes.csv" Name Clip Note --sort Name
apply kept.csv --append "$work/missing.csv" 2>"$work/err"; rc=$?
check "missing FILE exit status" 1 "$rc"
# (The reader's diagnostic line comes first.)
check "missing FILE message" \
    "error: --append: Could not open $work/missing.csv: No such file or directory" \
    "$(tail -n 1 "$work/err")"
check "missing FILE leaves OUT" "old" "$(cat "$work/kept.csv")"

# Usage errors: status 2, nothing written.
usage() { # name arguments...
    name=$1
    shift
    "$cli" apply "$work/pic.ale" "$work/u.csv" "$@" 2>"$work/err"; rc=$?
    check "$name exit status" 2 "$rc"
    grep -q '^usage: rowmend-cli apply' "$work/err" || check "$name prints the usage" usage \
        "$(cat "$work/err")"
}
usage "append without FILE" --append
usage "merge on text without NEW_COLUMN" --merge-text "$work/notes.csv" Name
usage "merge on TC without NEW_END" --merge-tc "$work/snd.csv" Start End Start
usage "--first-chars without N" --merge-text "$work/notes.csv" Name Clip --first-chars
usage "--first-chars not a number" --merge-text "$work/notes.csv" Name Clip --first-chars 4x Note
usage "--ignore-case twice" --merge-text "$work/notes.csv" Name Clip --ignore-case --ignore-case
check "nothing written when refused" "" "$(ls "$work" | grep -e '^u\.')"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all combine checks passed"
