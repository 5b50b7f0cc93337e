#!/bin/sh
# rowmend-cli in pipes: "-" as IN is standard input (its format given with
# --from, or sniffed), as OUT standard output (its format given with --to);
# what goes through a pipe is byte for byte what goes through files, messages
# stay on standard error, and a reader that closes the pipe early ends the run
# quietly with status 141, never with a success.
cli=${1:?usage: pipes_test.sh PATH-TO-ROWMEND-CLI}
here=$(dirname "$0")
fixtures=${ROWMEND_FIXTURES:-$here/../fixtures}
. "$here/checks.sh"

same_file() { # name expected-file actual-file
    if ! cmp -s "$2" "$3"; then
        printf 'FAIL %s: %s and %s differ\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}

# Reading standard input, piped or redirected from a file, gives what reading
# the file gives; ALE, CSV and workbooks are told apart by their first bytes.
while IFS='|' read -r name file; do
    in=$here/$file
    "$cli" convert "$in" "$work/file.csv" 2>"$work/file.err"; want=$?
    cat "$in" | "$cli" convert - "$work/piped.csv" 2>"$work/piped.err"; rc=$?
    check "$name: piped in, status" "$want" "$rc"
    same_file "$name: piped in, CSV" "$work/file.csv" "$work/piped.csv"
    "$cli" convert - "$work/redirected.csv" <"$in" 2>/dev/null; rc=$?
    check "$name: redirected in, status" "$want" "$rc"
    same_file "$name: redirected in, CSV" "$work/file.csv" "$work/redirected.csv"
    check "$name: piped in, messages" "$(cat "$work/file.err")" "$(cat "$work/piped.err")"
    rm -f "$work/file.csv" "$work/piped.csv" "$work/redirected.csv"
done <<'CASES'
ALE with CR line ends|../fixtures/ale_basic_cr.ale
ALE with LF line ends|../fixtures/ale_basic_lf.ale
ALE in cp1255|../fixtures/ale_hebrew_cp1255.ale
the example ALE|../../examples/day01_camera.ale
CSV with semicolons|../fixtures/csv_semicolon.csv
CSV in UTF-16|../fixtures/csv_utf16le_bom.csv
the example CSV|../../examples/day01_sound.csv
workbook|../fuzz/corpus/xlsx/rich.xlsx
CASES

# Sniffing: an ALE is known by its "Heading" line or, without one, its
# "Column" line; anything else is CSV.
printf 'Column\nName\tTake\n\nData\nA1\t2\n' >"$work/noheading"
printf 'Name,Column,Take\r\nA1,Column,2\r\n' >"$work/column.csv"
printf '\357\273\277Heading \r\nFPS\t25\r\n\r\nColumn\r\nName\tTake\r\n\r\nData\r\nA1\t2\r\n' \
    >"$work/bom.ale"
while IFS='|' read -r name file from want; do
    # shellcheck disable=SC2086 # an empty FROM is no argument
    out=$(cat "$work/$file" | "$cli" dump - $from); rc=$?
    check "sniffing $name: status" 0 "$rc"
    check "sniffing $name" "$want" "$(printf '%s' "$out" | sed 's/.*"keys": \(\[[^]]*\]\).*/\1/')"
done <<'CASES'
an ALE with no Heading line|noheading||["Name", "Take"]
a CSV naming a column "Column"|column.csv||["Name", "Column", "Take"]
an ALE read as CSV with --from|noheading|--from csv|["Column"]
an ALE with a byte-order mark and CR LF|bom.ale||["Name", "Take"]
CASES
check "tab-separated text with --from txt" \
    "$("$cli" dump "$fixtures/txt_shotlist.txt")" \
    "$(cat "$fixtures/txt_shotlist.txt" | "$cli" dump - --from txt)"
check "a file read with --from whatever its name" \
    "$("$cli" dump "$fixtures/csv_semicolon.csv")" \
    "$(cp "$fixtures/csv_semicolon.csv" "$work/semicolons.dat" &&
        "$cli" dump "$work/semicolons.dat" --from csv)"

# Writing standard output gives the bytes the file would hold.
while IFS='|' read -r name in to options; do
    eval "\"\$cli\" convert \"\$fixtures/\$in\" \"\$work/file.\$to\" $options"; want=$?
    eval "\"\$cli\" convert \"\$fixtures/\$in\" - --to \"\$to\" $options" >"$work/out" \
        2>"$work/err"; rc=$?
    check "$name: status" "$want" "$rc"
    same_file "$name" "$work/file.$to" "$work/out"
    check "$name: nothing but the log on standard output" "" "$(cat "$work/err")"
    rm -f "$work/file.$to" "$work/out"
done <<'CASES'
ALE to CSV on standard output|ale_basic_lf.ale|csv|
ALE to ALE on standard output|ale_hebrew_cp1255.ale|ale|--fps "FPS 24"
ALE to UTF-8 ALE on standard output|ale_hebrew_cp1255.ale|ale|--output-encoding utf-8
CSV to ALE on standard output|csv_utf16le_bom.csv|ale|--output-encoding utf-16
CASES
# Both ends a pipe.
"$cli" convert "$fixtures/ale_hebrew_cp1255.ale" "$work/file.ale"
"$cli" convert "$fixtures/ale_hebrew_cp1255.ale" - --to ale | "$cli" convert - - --to ale \
    >"$work/twice.ale"
same_file "through two pipes" "$work/file.ale" "$work/twice.ale"
"$cli" convert "$fixtures/ale_basic_lf.ale" "$work/named.txt" --to csv; rc=$?
check "--to writes a file whatever its name: status" 0 "$rc"
check "--to writes a file whatever its name" "$(printf 'Name,Start,End\r\n')" \
    "$(head -n 1 "$work/named.txt")"

# A message goes to standard error even when the log goes to standard output.
printf 'Name\tNote\tMore\nA\t\360\237\230\200\tcaf\303\251\n' >"$work/emoji.txt"
"$cli" convert "$work/emoji.txt" - --to ale --encoding utf-8 >"$work/out" 2>"$work/err"; rc=$?
check "replacing convert to standard output: status" 0 "$rc"
check "replaced count on standard error" "2 characters written as ?" "$(cat "$work/err")"
check "replaced cells on standard output" "A	?	caf?" "$(tail -c 10 "$work/out" | tr -d '\r')"

# dump, search-text and apply read standard input too.
check "dump -" "$("$cli" dump "$fixtures/ale_basic_crlf.ale")" \
    "$("$cli" dump - <"$fixtures/ale_basic_crlf.ale")"
check "search-text -" "$("$cli" search-text "$fixtures/ale_hebrew_cp1255.ale" --column Name)" \
    "$(cat "$fixtures/ale_hebrew_cp1255.ale" | "$cli" search-text - --column Name)"
"$cli" apply "$fixtures/ale_basic_lf.ale" "$work/applied.ale" --case Name lower
cat "$fixtures/ale_basic_lf.ale" | "$cli" apply - - --to ale --case Name lower \
    >"$work/piped.ale"; rc=$?
check "apply - -: status" 0 "$rc"
same_file "apply - -" "$work/applied.ale" "$work/piped.ale"
"$cli" apply "$fixtures/ale_basic_lf.ale" "$work/appended.csv" --append "$fixtures/ale_basic_cr.ale"
cat "$fixtures/ale_basic_cr.ale" | "$cli" apply "$fixtures/ale_basic_lf.ale" - --to csv \
    --append - >"$work/out"; rc=$?
check "apply --append -: status" 0 "$rc"
same_file "apply --append -" "$work/appended.csv" "$work/out"

# Refusals: status 2 before anything is read, nothing on standard output,
# the reason first on standard error (the usage may follow).
while IFS='|' read -r name args want; do
    out=$(eval "\"\$cli\" $args" 2>"$work/err" </dev/null); rc=$?
    check "$name: status" 2 "$rc"
    check "$name: standard output" "" "$out"
    check "$name: message" "$want" "$(head -n 1 "$work/err")"
done <<'CASES'
standard output without --to|convert "$fixtures/ale_basic_lf.ale" -|error: standard output (-) needs the format to write: --to ale or --to csv
apply to standard output without --to|apply "$fixtures/ale_basic_lf.ale" - --sort Name|error: standard output (-) needs the format to write: --to ale or --to csv
--to of no writer|convert "$fixtures/ale_basic_lf.ale" - --to xlsx|error: --to "xlsx" is neither ale nor csv
--from of no reader|dump - --from xls|error: --from "xls" is none of ale, csv, txt, xlsx
standard input read twice|apply - - --to csv --append -|error: standard input (-) can be read only once, as IN or as one FILE
CASES

# A failed read names standard input, not some path of the system's.
cat "$fixtures/ale_undefined_cp1255.ale" | "$cli" dump - >"$work/out" 2>"$work/err"; rc=$?
check "undecodable standard input: status" 1 "$rc"
check "undecodable standard input: nothing printed" "" "$(cat "$work/out")"
check "undecodable standard input: message" "error: Failed to read the ALE, try another encoding
standard input: line 6 holds bytes that are not defined in cp1255" "$(cat "$work/err")"
printf '' | "$cli" dump - >"$work/out" 2>"$work/err"; rc=$?
check "empty standard input: status" 1 "$rc"
check "empty standard input: message" "No rowlist??? on: standard input
error: Could not load:
standard input" "$(cat "$work/err")"
"$cli" search-text - --column Nope <"$fixtures/ale_basic_lf.ale" 2>"$work/err"; rc=$?
check "missing column of standard input" "1 error: no column named \"Nope\" in standard input" \
    "$rc $(cat "$work/err")"

# A reader that goes away early: status 141, no message, however the parent
# left SIGPIPE. A big log is needed for the output to outgrow the pipe.
awk 'BEGIN {
    printf "Heading\nFIELD_DELIM\tTABS\nVIDEO_FORMAT\t1080\nFPS\t25\n\nColumn\nName\tStart\tNote\n\nData\n"
    for (i = 0; i < 40000; i++) printf "A%06d\t10:00:00:00\ta note long enough to fill a pipe soon\n", i
}' >"$work/big.ale"
while IFS='|' read -r name command; do
    for sigpipe in default ignored; do
        [ "$sigpipe" = ignored ] && trap '' PIPE
        { eval "$command" 2>"$work/err"; echo $? >"$work/rc"; } | head -c 100 >/dev/null
        trap - PIPE
        check "$name, SIGPIPE $sigpipe: status" 141 "$(cat "$work/rc")"
        check "$name, SIGPIPE $sigpipe: quiet" "" "$(cat "$work/err")"
    done
done <<'CASES'
convert to CSV|"$cli" convert "$work/big.ale" - --to csv
convert to ALE from standard input|"$cli" convert - - --to ale <"$work/big.ale"
dump|"$cli" dump "$work/big.ale"
search-text|"$cli" search-text "$work/big.ale" --column Name
frames of endless input|yes 10:00:00:00 2>/dev/null | "$cli" frames 25
CASES
# Output that fits before the reader goes is a success.
{ "$cli" convert "$fixtures/ale_basic_lf.ale" - --to csv; echo $? >"$work/rc"; } | head -c 1 \
    >/dev/null
case $(cat "$work/rc") in
0 | 141) ;;
*) check "small output, reader gone" "0 or 141" "$(cat "$work/rc")" ;;
esac
# A standard output that fails otherwise is a failure that says so.
if [ -w /dev/full ]; then
    "$cli" convert "$work/big.ale" - --to csv >/dev/full 2>"$work/err"; rc=$?
    check "full disk: status" 1 "$rc"
    check "full disk: message" "error: cannot write standard output: No space left on device" \
        "$(cat "$work/err")"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all pipe checks passed"
