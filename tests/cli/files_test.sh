#!/bin/sh
# rowmend-cli dump / convert / search-text: reading and writing log files.
cli=${1:?usage: files_test.sh PATH-TO-ROWMEND-CLI}
fixtures=${ROWMEND_FIXTURES:-$(dirname "$0")/../fixtures}
. "$(dirname "$0")/checks.sh"

# dump: the document as one line of snapshot JSON, whatever the line ends.
expected='{"header": ["Heading", "FIELD_DELIM\tTABS", "VIDEO_FORMAT\t1080", "AUDIO_FORMAT\t48khz", "FPS\t25", "", "Column"], "body": [["A001C003"], ["10:00:00:00"], ["10:00:05:00"]], "keys": ["Name", "Start", "End"], "Name": ["A001C003"], "Start": ["10:00:00:00"], "End": ["10:00:05:00"]}'
for ends in cr lf crlf; do
    out=$("$cli" dump "$fixtures/ale_basic_$ends.ale"); rc=$?
    check "dump $ends" "$expected" "$out"
    check "dump $ends exit status" 0 "$rc"
done

# A load that ends: its message on standard error, status 1, nothing printed.
out=$("$cli" dump "$fixtures/ale_undefined_cp1255.ale" 2>"$work/err"); rc=$?
check "undecodable file exit status" 1 "$rc"
check "undecodable file prints nothing" "" "$out"
check "undecodable file message" "error: Failed to read the ALE, try another encoding
$fixtures/ale_undefined_cp1255.ale: line 6 holds bytes that are not defined in cp1255" \
    "$(cat "$work/err")"

# Diagnostics go to standard error with the messages; standard output carries
# only the document.
out=$("$cli" dump "$fixtures/csv_empty.csv" 2>"$work/err"); rc=$?
check "empty CSV exit status" 1 "$rc"
check "empty CSV prints nothing" "" "$out"
check "empty CSV diagnostics" "No rowlist??? on: $fixtures/csv_empty.csv
error: Could not load:
$fixtures/csv_empty.csv" "$(cat "$work/err")"
printf 'Name,Note\nA1,caf\303\251 cr\303\250me\nA2,x\377\n' >"$work/stray.csv"
out=$("$cli" dump "$work/stray.csv" 2>"$work/err"); rc=$?
check "stray byte exit status" 0 "$rc"
check "stray byte document" '{"header": [], "body": [["A1", "A2"], ["caf\u00e9 cr\u00e8me", "x\ufffd"]], "keys": ["Name", "Note"], "Name": ["A1", "A2"], "Note": ["caf\u00e9 cr\u00e8me", "x\ufffd"]}' "$out"
check "stray byte message" "Read as UTF-8:
$work/stray.csv
1 byte is not UTF-8 and was read as the replacement character U+FFFD; it is on line 3." \
    "$(cat "$work/err")"
# A recorder's report: the block about the day under "report", the take list
# as the table, and a word about it on standard error.
out=$("$cli" dump "$fixtures/csv_report_quoted.csv" 2>"$work/err"); rc=$?
check "report exit status" 0 "$rc"
check "report block" '{"header": [], "report": ["\"SOUND REPORT\"", "\"Production\";\"Night Train\"", "\"Sound Roll\";\"R014\"", "\"Date\";\"12.05.2023\"", "\"Recorder\";\"Cart 2; 24-bit\""], "body": [' \
    "$(printf '%s' "$out" | sed 's/"body": \[.*$/"body": [/')"
check "report keys" '"keys": ["File", "Scene", "Take", "Start", "End", "Notes"]' \
    "$(printf '%s' "$out" | grep -o '"keys": \[[^]]*\]')"
check "report note" "Report block of 5 lines above the table kept apart" "$(cat "$work/err")"
"$cli" dump "$work/missing.ale" 2>"$work/err"; rc=$?
check "missing file exit status" 1 "$rc"
case $(cat "$work/err") in
*"$work/missing.ale"*) ;;
*) check "missing file message names it" "... $work/missing.ale ..." "$(cat "$work/err")" ;;
esac

# convert ALE -> ALE: a file the writer wrote comes back byte for byte.
"$cli" convert "$fixtures/ale_hebrew_cp1255.ale" "$work/first.ale" --fps "FPS 24" \
    --format "FILM_FORMAT 35mm, 4 perf"; rc=$?
check "convert exit status" 0 "$rc"
"$cli" convert "$work/first.ale" "$work/second.ale" --fps "FPS 24" \
    --format "FILM_FORMAT 35mm, 4 perf"; rc=$?
check "second convert exit status" 0 "$rc"
if ! cmp -s "$work/first.ale" "$work/second.ale"; then
    echo "FAIL round trip of a written ALE changed its bytes"
    failures=$((failures + 1))
fi
check "names and rows survive" "$("$cli" dump "$fixtures/ale_hebrew_cp1255.ale" |
    sed 's/^{"header": \[[^]]*\], //')" "$("$cli" dump "$work/second.ale" |
    sed 's/^{"header": \[[^]]*\], //')"
# The log's own VIDEO_FORMAT is kept, just before the format written.
check "written heading" "$(printf 'Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rFILM_FORMAT\t35mm,\t4\tperf\rAUDIO_FORMAT\t48khz\r\nFPS\t24\r\rColumn\r')" \
    "$(head -c 103 "$work/second.ale")"

# The same round trip through UTF-8 in and out.
"$cli" convert "$work/first.ale" "$work/utf8.ale" --output-encoding utf-8 &&
    "$cli" convert "$work/utf8.ale" "$work/utf8-again.ale" --encoding utf-8 \
        --output-encoding utf-8; rc=$?
check "utf-8 convert exit status" 0 "$rc"
if ! cmp -s "$work/utf8.ale" "$work/utf8-again.ale"; then
    echo "FAIL utf-8 round trip changed its bytes"
    failures=$((failures + 1))
fi

# Characters the output encoding lacks are written as ? and counted.
printf 'Name\tNote\tMore\nA\t\360\237\230\200\tcaf\303\251\n' >"$work/emoji.txt"
"$cli" convert "$work/emoji.txt" "$work/emoji.ale" --encoding utf-8 2>"$work/err"; rc=$?
check "replacing convert exit status" 0 "$rc"
check "replaced count" "2 characters written as ?" "$(cat "$work/err")"
check "replaced cells" "A	?	caf?" "$(tail -c 10 "$work/emoji.ale" | tr -d '\r')"

# convert to CSV.
"$cli" convert "$fixtures/ale_basic_lf.ale" "$work/out.CSV"; rc=$?
check "csv exit status" 0 "$rc"
check "csv bytes" "$(printf 'Name,Start,End\r\nA001C003,10:00:00:00,10:00:05:00\r\n')" \
    "$(cat "$work/out.CSV")"

# Refused before anything is read or written.
"$cli" convert "$fixtures/ale_basic_lf.ale" "$work/out.txt" 2>/dev/null; rc=$?
check "unknown output extension" 2 "$rc"
"$cli" convert "$fixtures/ale_basic_lf.ale" "$work/x.ale" --fps 25 2>/dev/null; rc=$?
check "fps that is no entry" 2 "$rc"
"$cli" convert "$fixtures/ale_basic_lf.ale" "$work/x.ale" --output-encoding nonsense \
    2>/dev/null; rc=$?
check "unknown output encoding" 2 "$rc"
check "nothing written when refused" "" "$(ls "$work" | grep -e '^x\.ale$' -e '^out\.txt$')"

# search-text: cp1255 bytes, empty cells skipped, no line break.
printf 'Name\tScene\tTake\n\327\220\t1\t1\n\t2\t1\nB\t3\t1\n' >"$work/names.txt"
"$cli" search-text "$work/names.txt" --column Name --encoding utf-8 >"$work/search.out"; rc=$?
check "search-text exit status" 0 "$rc"
check "search-text bytes" "$(printf '*\340*|*B*')" "$(cat "$work/search.out")"
out=$("$cli" search-text "$work/names.txt" --column Scene --prefix '' --suffix '' \
    --delimiter ', ' --encoding utf-8)
check "search-text options" "1, 2, 3" "$out"
"$cli" search-text "$work/names.txt" --column Nope --encoding utf-8 2>/dev/null; rc=$?
check "search-text missing column" 1 "$rc"
"$cli" search-text "$work/names.txt" 2>/dev/null; rc=$?
check "search-text without --column" 2 "$rc"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all file checks passed"
