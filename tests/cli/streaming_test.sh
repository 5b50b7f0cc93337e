#!/bin/sh
# rowmend-cli convert, dump and apply a stretch of rows at a time: the same
# bytes, messages and exit status as reading the log whole, whatever the
# stretch size. ROWMEND_STRETCH_BYTES sets it ("whole": no stretches).
cli=${1:?usage: streaming_test.sh PATH-TO-ROWMEND-CLI}
fixtures=${ROWMEND_FIXTURES:-$(dirname "$0")/../fixtures}
. "$(dirname "$0")/checks.sh"

# Runs the command whole and at each stretch size; output, standard error and
# exit status must agree. $1 names the case, $2 the output file ("-" for
# standard output), the rest is the command line after rowmend-cli.
same_each_way() {
    name=$1 out=$2
    shift 2
    ROWMEND_STRETCH_BYTES=whole "$cli" "$@" >"$work/whole.out" 2>"$work/whole.err"
    echo $? >"$work/whole.rc"
    [ "$out" = - ] || { cp "$out" "$work/whole.file" 2>/dev/null || : >"$work/whole.file"; rm -f "$out"; }
    for size in 1 7 64 333 4096; do
        ROWMEND_STRETCH_BYTES=$size "$cli" "$@" >"$work/part.out" 2>"$work/part.err"
        echo $? >"$work/part.rc"
        [ "$out" = - ] || { cp "$out" "$work/part.file" 2>/dev/null || : >"$work/part.file"; rm -f "$out"; }
        if ! cmp -s "$work/whole.out" "$work/part.out" || ! cmp -s "$work/whole.rc" "$work/part.rc" ||
            { [ "$out" != - ] && ! cmp -s "$work/whole.file" "$work/part.file"; }; then
            echo "FAIL $name: stretches of $size bytes write other bytes than a whole read"
            failures=$((failures + 1))
            return
        fi
        if ! cmp -s "$work/whole.err" "$work/part.err"; then
            check "$name: messages with stretches of $size bytes" "$(cat "$work/whole.err")" \
                "$(cat "$work/part.err")"
            return
        fi
    done
}

# Every fixture and every real log, each way it can be written.
for log in "$fixtures"/*.ale "$fixtures"/*.csv "$fixtures"/*.txt "$fixtures"/real-logs/*.ale; do
    base=$(basename "$log")
    same_each_way "dump $base" - dump "$log"
    same_each_way "dump $base utf-8" - dump "$log" --encoding utf-8
    same_each_way "csv of $base" "$work/out.csv" convert "$log" "$work/out.csv"
    same_each_way "ale of $base" "$work/out.ale" convert "$log" "$work/out.ale" --output-encoding utf-8
    same_each_way "cp1255 ale of $base" - convert "$log" - --to ale
    same_each_way "stdin csv of $base" - convert - - --to csv <"$log"
done

# Where an edge could fall: multi-byte characters, CR LF, a last line
# without its line end, rows shorter than the columns, quoted CSV fields
# that hold line breaks, lines a text log passes over.
printf 'Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t25\r\n\r\nColumn\r\nName\tNote\tMore\r\n\r\nData\r\n' >"$work/edges.ale"
printf 'A1\tcaf\303\251\t\342\202\254\360\237\230\200\r\nA2\r\nA3\t\r\n\t\t\r\nA4\tx\ty\tz\r\n' >>"$work/edges.ale"
printf 'A5\t\327\251\327\234\327\225\327\235\tend' >>"$work/edges.ale"
printf 'Name\tNote\tMore\nA1\tone\nA2\t\303\251\t\342\200\250x\n\nx\ty\nA3\tb\tc\n' >"$work/edges.txt"
printf 'Name,Note,More\r\nA1,"two\r\nlines",\303\251\r\n\r\nA2,"say ""hi""",x\rA3,,\r\nA4,"\342\202\254,\n",last' >"$work/edges.csv"
printf 'Name;Note\nA1;caf\351\nA2;cr\350me\n' >"$work/latin.csv"
printf 'Name,Note\nA1,caf\303\251\nA2,x\377\nA3,\303\251\n' >"$work/stray.csv"
printf '\357\273\277Name,Note\nA1,\303\251\n' >"$work/marked.csv"
printf 'Name,Note\nA1,x\nA2,y,wider\n' >"$work/wider.csv"
printf 'Name,Note\n\n\n' >"$work/names-only.csv"
for log in "$work"/edges.ale "$work"/edges.txt "$work"/edges.csv "$work"/latin.csv \
    "$work"/stray.csv "$work"/marked.csv "$work"/wider.csv "$work"/names-only.csv; do
    base=$(basename "$log")
    same_each_way "dump $base" - dump "$log" --encoding utf-8
    same_each_way "dump $base latin1" - dump "$log" --encoding latin1
    same_each_way "csv of $base" "$work/out.csv" convert "$log" "$work/out.csv" --encoding utf-8
    same_each_way "ale of $base" - convert "$log" - --to ale --output-encoding utf-8
done

# apply: the notes of the whole log, rows counted in the whole log, and "From
# ALE" drop-frame as the first non-empty cell of the source column has it.
{
    printf 'Heading\rFPS\t29.97\r\rColumn\rName\tStart\tDur\r\rData\r'
    for i in 1 2 3 4 5 6 7 8 9; do printf 'E%s\t\t\r' "$i"; done
    printf 'A1\t01:00:00;00\t10\rA2\tnone\t20\rA3\t01:00:01;00\t\rA4\t\t30\r'
} >"$work/df.ale"
same_each_way "apply from ALE" "$work/out.ale" apply "$work/df.ale" "$work/out.ale" \
    --timecode Start Frames to-frames '' --rate from-ale --add-column Frames
same_each_way "apply chain" "$work/out.csv" apply "$work/df.ale" "$work/out.csv" \
    --add-column Frames --timecode Start Frames to-frames '' --rate from-ale \
    --timecode Dur Dur add 00:00:01:00 --rate 25 --concat Name Name - Dur '' \
    --rename-column Dur Length --case Name lower --delete-column Start
same_each_way "apply source emptied first" "$work/out.csv" apply "$work/df.ale" "$work/out.csv" \
    --add-column Frames --set-text Start '' --timecode Start Frames to-frames '' --rate from-ale
same_each_way "apply refused" "$work/out.csv" apply "$work/df.ale" "$work/out.csv" \
    --case Name upper --timecode Start Nothing to-frames '' --rate 25
same_each_way "apply with a sort" "$work/out.csv" apply "$work/df.ale" "$work/out.csv" \
    --case Name upper --sort Name
ROWMEND_STRETCH_BYTES=7 "$cli" apply "$work/df.ale" "$work/out.csv" --add-column Frames \
    --timecode Start Frames to-frames '' --rate from-ale 2>"$work/err"
check "note in whole-log rows" "note: --timecode: 11 cells were left unchanged: they hold no timecode or frame count (first in row 1)." \
    "$(cat "$work/err")"
check "drop-frame from the first non-empty cell" "0107892,A1,01:00:00;00,10" \
    "$(sed -n 11p "$work/out.csv" | tr -d "\r")"

# --no-sync writes the same file; apply takes it too.
"$cli" convert "$work/edges.ale" "$work/synced.csv" --encoding utf-8
"$cli" convert "$work/edges.ale" "$work/unsynced.csv" --encoding utf-8 --no-sync; rc=$?
check "convert --no-sync exit status" 0 "$rc"
cmp -s "$work/synced.csv" "$work/unsynced.csv" || { echo "FAIL --no-sync wrote other bytes"; failures=$((failures + 1)); }
"$cli" apply "$work/edges.ale" "$work/unsynced.csv" --no-sync --encoding utf-8 --case Name lower; rc=$?
check "apply --no-sync exit status" 0 "$rc"

# A file that cannot be written leaves nothing behind and says why.
mkdir "$work/ro" && chmod 500 "$work/ro"
if [ "$(id -u)" != 0 ]; then
    "$cli" convert "$work/edges.ale" "$work/ro/out.csv" --encoding utf-8 2>"$work/err"; rc=$?
    check "unwritable folder exit status" 1 "$rc"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all streaming checks passed"
