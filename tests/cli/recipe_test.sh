#!/bin/sh
# Recipes in batch: a command line saved as a recipe replays to the same
# bytes for every kind of operation, recipes run where they stand among the
# operations, their second logs come from --second, bad recipes name the
# file and the step and write nothing, and "recipe" prints the steps.
cli=${1:?usage: recipe_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"

# Two days of a camera log (UTF-8, CR line ends) and the sound of each.
day() { # file rows...
    file=$1
    shift
    printf 'Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\rFPS\t25\r\r' >"$file"
    printf 'Column\rName\tTape\tScene\tTake\tStart\tEnd\tSource File\tTracks\r\rData\r' >>"$file"
    for row in "$@"; do printf '%s\r' "$row" >>"$file"; done
}
day "$work/day1.ale" \
    "$(printf 'b001\tA001\t12\t1\t10:00:00:00\t10:00:10:00\t/media/day1/B001.mov\tV')" \
    "$(printf 'a002\tA001\t12\t2\t10:00:10:01\t10:00:20:00\t/media/day1/A002.mov\t')" \
    "$(printf 'c003\tA002\t13\t1\t11:00:00:00\t11:00:05:00\tC003.MXF\tVA1')"
day "$work/day2.ale" \
    "$(printf 'd001\tB001\t20\t1\t14:00:00:00\t14:00:04:00\t/media/day2/D001.mov\t')" \
    "$(printf 'd002\tB001\t20\t2\t14:00:04:00\t14:00:09:00\t/media/day2/D002.mov\t')"
printf 'Roll,Start,End,Sound\r\nS1,09:59:58:00,10:00:03:00,s1-1\r\nS1,11:00:01:00,11:00:02:00,s1-2\r\n' \
    >"$work/sound1.csv"
printf 'Roll,Start,End,Sound\r\nS7,14:00:05:00,14:00:06:00,s7-1\r\n' >"$work/sound2.csv"
printf 'Clip,Note\r\nb001,good\r\nc003,ng\r\n' >"$work/notes.csv"

run() { "$cli" apply "$@" --encoding utf-8 --output-encoding utf-8; }

# Every kind of operation the command line gives: the command line, then its
# recipe on the same log, give the same bytes.
n=0
while IFS='|' read -r name args seconds; do
    n=$((n + 1))
    # shellcheck disable=SC2086 # the table's arguments are split on purpose
    eval "run \"\$work/day1.ale\" \"\$work/cl$n.ale\" $args --save-recipe \"\$work/r$n.json\"" \
        2>"$work/err"; rc=$?
    check "$name: command line exit status" "0 " "$rc $(grep -v -e '^note:' -e '^append ' -e '^merge on ' "$work/err")"
    eval "run \"\$work/day1.ale\" \"\$work/re$n.ale\" --recipe \"\$work/r$n.json\" $seconds" \
        2>"$work/err"; rc=$?
    check "$name: recipe exit status" "0 " "$rc $(grep -v -e '^note:' -e '^append ' -e '^merge on ' "$work/err")"
    if ! cmp -s "$work/cl$n.ale" "$work/re$n.ale"; then
        check "$name: the recipe writes the command line's bytes" \
            "$(cat "$work/cl$n.ale" | tr '\r' '\n')" "$(cat "$work/re$n.ale" | tr '\r' '\n')"
    fi
    grep -q '"file"' "$work/r$n.json" && check "$name: the recipe names no file" "" \
        "$(cat "$work/r$n.json")"
done <<'CASES'
set-text|--set-text Tape 'A 9'|
case|--case Name upper|
replace|--replace Source\ File / _|
remove-path|--remove-path 'Source File'|
remove-path-and-extension|--remove-path-and-extension 'Source File'|
chars|--chars Name 2 3|
tracks|--tracks V,A1,A24|
sort|--sort Name|
add-column|--add-column Notes|
delete-column|--delete-column Tape|
rename-column|--rename-column Tape Reel|
concat|--concat Name Tape _ Scene - Take '' none !|
timecode add|--timecode Start Start add 00:00:01:00 --rate 25|
timecode subtract|--timecode End End subtract 100 --rate 23.976|
timecode to-frames|--timecode Start Take to-frames '' --rate from-ale --digits as-needed|
append|--append "$work/sound1.csv"|--second "$work/sound1.csv"
merge-text|--merge-text "$work/notes.csv" Name Clip Note --|--second "$work/notes.csv"
merge-tc|--merge-tc "$work/sound1.csv" Start End Start End Sound Roll --|--second "$work/sound1.csv"
merge-tc points|--merge-tc "$work/sound1.csv" Start End Start None Sound --|--second "$work/sound1.csv"
a day's fixes|--remove-path-and-extension 'Source File' --merge-tc "$work/sound1.csv" Start End Start End Sound -- --concat Name Tape _ Scene - Take '' --tracks V,A1,A2 --add-column Day --set-text Day 1 --sort Name|--second "$work/sound1.csv"
CASES
check "every case ran" 20 "$n"

# A day's recipe on the next day's log, with that day's sound, is that day's
# command line.
run "$work/day2.ale" "$work/day2-cl.ale" --remove-path-and-extension 'Source File' \
    --merge-tc "$work/sound2.csv" Start End Start End Sound -- \
    --concat Name Tape _ Scene - Take '' --tracks V,A1,A2 --add-column Day --set-text Day 1 \
    --sort Name
run "$work/day2.ale" "$work/day2-re.ale" --recipe "$work/r20.json" --second "$work/sound2.csv"; rc=$?
check "next day exit status" 0 "$rc"
check "next day: the recipe writes the command line's bytes" \
    "$(tr '\r' '\n' <"$work/day2-cl.ale")" "$(tr '\r' '\n' <"$work/day2-re.ale")"
check "next day: its own sound" 1 "$(grep -c s7-1 "$work/day2-re.ale")"

# A recipe runs where it stands: after the operations before it, before
# those after it; its steps and theirs saved together.
printf '{"rowmend-recipe": 1, "name": "upper", "steps": [{"op": "case", "column": "Name", "case": "upper"}]}' \
    >"$work/upper.json"
run "$work/day1.ale" "$work/order.csv" --set-text Name x --recipe "$work/upper.json" \
    --concat Name Name - Tape '' --save-recipe "$work/order.json"
check "order of recipe and operations" "X-A001" "$(sed -n 2p "$work/order.csv" | cut -d, -f1)"
run "$work/day1.ale" "$work/order2.csv" --recipe "$work/order.json"
check "a recipe saved with a recipe in it" "$(cat "$work/order.csv")" "$(cat "$work/order2.csv")"
check "its steps" "set-text case concat" \
    "$(sed -n 's/.*"op": "\([a-z-]*\)".*/\1/p' "$work/order.json" | tr '\n' ' ' | sed 's/ $//')"
check "its name is the file's" '    "name": "order",' "$(sed -n 3p "$work/order.json")"

# The steps of the window's table menu and edits by hand, from a recipe (an
# edit of a cell that holds its text already is done).
cat >"$work/table.json" <<'EOF'
{"rowmend-recipe": 1, "name": "table", "steps": [
    {"op": "delete-columns", "columns": [6, 7]},
    {"op": "edit-cell", "row": 0, "column": 1, "text": "T1"},
    {"op": "edit-cell", "row": 2, "column": 1, "text": "A002"},
    {"op": "paste", "row": 1, "column": 2, "text": "p\tq\r\nr\r\n"},
    {"op": "delete-rows", "rows": [0]},
    {"op": "set-text", "column": "Take", "text": "9", "rows": [0]}
]}
EOF
run "$work/day1.ale" "$work/table.csv" --recipe "$work/table.json"; rc=$?
check "table steps exit status" 0 "$rc"
check "table steps" "$(printf 'Name,Tape,Scene,Take,Start,End\r\na002,A001,p,9,10:00:10:01,10:00:20:00\r\nc003,A002,r,1,11:00:00:00,11:00:05:00\r\n')" \
    "$(cat "$work/table.csv")"

# A recipe that cannot run to its end: the step named, status 1, OUT and the
# recipe to save left as they were.
echo "old" >"$work/kept.ale"
echo "old recipe" >"$work/kept.json"
fails() { # name message arguments...
    name=$1 message=$2
    shift 2
    run "$work/day1.ale" "$work/kept.ale" "$@" --save-recipe "$work/kept.json" 2>"$work/err"; rc=$?
    check "$name exit status" 1 "$rc"
    check "$name message" "$message" "$(cat "$work/err")"
    check "$name leaves OUT" "old" "$(cat "$work/kept.ale")"
    check "$name saves no recipe" "old recipe" "$(cat "$work/kept.json")"
}
printf '{"rowmend-recipe": 1, "steps": [{"op": "sort", "column": "Name"}, {"op": "set-text", "column": "Comments", "text": "x"}]}' \
    >"$work/missing.json"
fails "a missing column" \
    'error: missing.json step 2 (Set Text in Comments): The log has no column named "Comments".' \
    --recipe "$work/missing.json"
printf '{"rowmend-recipe": 1, "steps": [{"op": "merge-tc", "current-start": "Start", "current-end": "End", "new-start": "In", "new-end": "Out", "columns": []}]}' \
    >"$work/merge.json"
fails "a merge on another log" \
    'error: merge.json step 1 (Merge on TC): In is not in the newly loaded file!' \
    --recipe "$work/merge.json" --second "$work/sound1.csv"
fails "an unreadable second log" \
    "$(printf 'No rowlist??? on: %s\nerror: merge.json step 1 (Merge on TC): Could not open %s: No such file or directory' "$work/nowhere.csv" "$work/nowhere.csv")" \
    --recipe "$work/merge.json" --second "$work/nowhere.csv"
printf 'not json' >"$work/bad.json"
fails "not JSON" \
    "error: bad.json: not JSON: parse error at line 1, column 2: syntax error while parsing value - invalid literal; last read: 'no'" \
    --recipe "$work/bad.json"
printf '{"rowmend-recipe": 2, "steps": []}' >"$work/v2.json"
fails "another version" "error: v2.json: a recipe of version 2; this program reads version 1" \
    --recipe "$work/v2.json"
printf '{"rowmend-recipe": 1, "steps": [{"op": "sort", "column": "Name"}, {"op": "shout"}]}' \
    >"$work/unknown.json"
fails "an unknown operation" 'error: unknown.json: step 2: unknown operation "shout"' \
    --recipe "$work/unknown.json"
printf '{"rowmend-recipe": 1, "steps": [{"op": "chars", "column": "Name", "first": 1}]}' \
    >"$work/type.json"
fails "a wrong argument type" 'error: type.json: step 1: "chars": "first" must be a text' \
    --recipe "$work/type.json"
printf '{"rowmend-recipe": 1, "steps": [{"op": "append", "file": "%s"}]}' "$work/sound1.csv" \
    >"$work/file.json"
fails "a recipe naming a file" \
    'error: file.json: step 1: "append": a recipe names no "file": the second log is chosen each time the recipe runs' \
    --recipe "$work/file.json"
fails "a missing recipe" "error: Could not open $work/gone.json: No such file or directory" \
    --recipe "$work/gone.json"

# Second logs that do not match the recipes' appends and merges, and other
# misuses: usage errors, nothing read or written.
usage() { # name message arguments...
    name=$1 message=$2
    shift 2
    run "$work/day1.ale" "$work/kept.ale" "$@" 2>"$work/err"; rc=$?
    check "$name exit status" 2 "$rc"
    check "$name message" "$message" "$(head -n 1 "$work/err")"
    grep -q '^usage: rowmend-cli apply' "$work/err" || check "$name prints the usage" usage ""
    check "$name leaves OUT" "old" "$(cat "$work/kept.ale")"
}
usage "a missing second log" \
    "error: r20.json step 2 (Merge on TC) needs its second log: one --second FILE for each append and merge of the recipes (0 --second given, 1 needed)" \
    --recipe "$work/r20.json"
usage "one second log too many" \
    "error: more second logs than the recipes take (2 --second given, 1 needed)" \
    --recipe "$work/r18.json" --second "$work/sound1.csv" --second "$work/sound2.csv"
usage "a second log without a recipe" \
    "error: --second gives a recipe's second log, and no --recipe is given" \
    --second "$work/sound1.csv"
usage "a recipe from standard input" \
    'error: --recipe needs a file; "-" is standard input or output' --recipe -
usage "save twice" "error: --save-recipe given twice" \
    --save-recipe "$work/a.json" --save-recipe "$work/b.json"
usage "standard input twice" \
    "error: standard input (-) can be read only once, as IN or as one FILE" \
    --recipe "$work/r16.json" --second - --append -

# "recipe": the steps in words, numbered, the second logs counted.
out=$("$cli" recipe "$work/r20.json" 2>"$work/err"); rc=$?
check "recipe exit status" 0 "$rc"
check "recipe" 'r20: 7 steps
  1. Remove Path and Extension in Source File
  2. Merge on TC: Start-End meets the second log'"'"'s Start-End, copying Sound  (second log: --second 1)
  3. Join into Name: Tape + "_" + Scene + "-" + Take
  4. Set Tracks: V, A1, A2
  5. Add Column Day
  6. Set Text in Day: "1"
  7. Sort by Name' "$out"
"$cli" recipe "$work/unknown.json" >"$work/out" 2>"$work/err"; rc=$?
check "recipe of a bad file" "1|error: unknown.json: step 2: unknown operation \"shout\"|" \
    "$rc|$(cat "$work/err")|$(cat "$work/out")"
"$cli" recipe >/dev/null 2>&1; rc=$?
check "recipe without FILE" 2 "$rc"
"$cli" recipe "$work/r1.json" --json >/dev/null 2>&1; rc=$?
check "recipe, unknown option" 2 "$rc"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all recipe checks passed"
