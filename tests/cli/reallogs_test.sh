#!/bin/sh
# rowmend-cli over logs written by other tools (fixtures/real-logs): each
# dumps, converts to ALE and back with the same cells and its heading
# entries, and From ALE takes the rate its heading names.
cli=${1:?usage: reallogs_test.sh PATH-TO-ROWMEND-CLI}
fixtures=${ROWMEND_FIXTURES:-$(dirname "$0")/../fixtures}
logs=$fixtures/real-logs
. "$(dirname "$0")/checks.sh"

# The document of a dump without its heading: names and cells.
cells() { "$cli" dump "$1" 2>/dev/null | sed 's/^{"header": \[[^]]*\], //'; }
# The heading lines of an ALE file up to "Column", tabs as blanks, joined by |.
heading() {
    tr '\r' '\n' <"$1" | sed '/^Column$/q' | grep -v -e '^Heading$' -e '^Column$' -e '^$' |
        tr '\t' ' ' | tr '\n' '|'
}

count=0
for log in "$logs"/*.ale; do
    name=$(basename "$log")
    count=$((count + 1))
    "$cli" dump "$log" >"$work/dump" 2>"$work/err"; rc=$?
    check "$name dump exit status" 0 "$rc"
    check "$name dump says nothing" "" "$(cat "$work/err")"
    "$cli" convert "$log" "$work/$name"; rc=$?
    check "$name convert exit status" 0 "$rc"
    check "$name keeps its cells" "$(cells "$log")" "$(cells "$work/$name")"
    "$cli" convert "$work/$name" "$work/again-$name"
    if ! cmp -s "$work/$name" "$work/again-$name"; then
        echo "FAIL $name: a second convert changed the bytes"
        failures=$((failures + 1))
    fi
done
check "every real log was tried" 15 "$count"

check "a global TAPE and another audio format kept" \
    "FIELD_DELIM TABS|VIDEO_FORMAT NTSC|AUDIO_FORMAT 44kHz|FPS 29.97|TAPE 001|" \
    "$(heading "$work/kloptops__simple-6865cc6.ale")"
check "every entry on one line, 23.98 as 23.976" \
    "FIELD_DELIM TABS|VIDEO_FORMAT 1080|AUDIO_FORMAT 48khz|FPS 23.976|" \
    "$(heading "$work/otio__sample2-4129fa5.ale")"
check "35mm,4perf is the film entry; the video format kept" \
    "FIELD_DELIM TABS|VIDEO_FORMAT PAL|FILM_FORMAT 35mm, 4 perf|AUDIO_FORMAT 48khz|FPS 23.976|" \
    "$(heading "$work/otio__sample3-2d46af6.ale")"
check "empty lines around the entries and the names" \
    "FIELD_DELIM TABS|VIDEO_FORMAT 1080|AUDIO_FORMAT 48khz|FPS 25|" \
    "$(heading "$work/otioale__sample_blanks-35826ea.ale")"

# From ALE at the log's own 23.98: 04:00:46:16 counted at 24 frames a second.
"$cli" apply "$logs/otio__sample2-4129fa5.ale" "$work/frames.csv" \
    --timecode Start Start to-frames 0 --rate from-ale --digits as-needed 2>"$work/err"; rc=$?
check "from-ale at 23.98 exit status" 0 "$rc"
check "from-ale at 23.98 message" "" "$(cat "$work/err")"
check "from-ale at 23.98" "346720" \
    "$(tail -n 1 "$work/frames.csv" | tr -d '\r' | cut -d, -f7)"
printf 'Heading\rFPS\t26\r\rColumn\rName\tStart\r\rData\rA\t00:00:01:00\r' >"$work/odd.ale"
"$cli" apply "$work/odd.ale" "$work/odd.csv" --timecode Start Start to-frames 0 \
    --rate from-ale 2>"$work/err"; rc=$?
check "from-ale at an unknown rate exit status" 1 "$rc"
check "from-ale at an unknown rate names it" \
    "error: --timecode: The log's FPS heading \"FPS 26\" is not a frame rate Rowmend knows: choose one in the Setup menu." \
    "$(cat "$work/err")"

# A UTF-8 log under the default cp1255 is read as UTF-8, and standard error
# says so once.
printf 'Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\nName\tNote\n\nData\nA001\tJos\303\251 caf\303\251\n' \
    >"$work/utf8.ale"
out=$("$cli" dump "$work/utf8.ale" 2>"$work/err"); rc=$?
check "UTF-8 log exit status" 0 "$rc"
check "UTF-8 log cells" '"keys": ["Name", "Note"], "Name": ["A001"], "Note": ["Jos\u00e9 caf\u00e9"]}' \
    "$(echo "$out" | sed 's/^.*"body": \[[^]]*\], \[[^]]*\]\], //')"
check "UTF-8 log note" "Read as UTF-8: the file is UTF-8, not cp1255." "$(cat "$work/err")"
"$cli" dump "$work/utf8.ale" --encoding utf-8 >/dev/null 2>"$work/err"
check "UTF-8 log under utf-8 says nothing" "" "$(cat "$work/err")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all real-log checks passed"
