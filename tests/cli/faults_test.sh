#!/bin/sh
# rowmend-cli where things go wrong: logs a cut-off save left behind, a log
# written over itself, and operations that would grow a log past what may be
# read back. Each ends with the old file or the whole new one, and a message.
cli=${1:?usage: faults_test.sh PATH-TO-ROWMEND-CLI}
fixtures=${ROWMEND_FIXTURES:-$(dirname "$0")/../fixtures}
. "$(dirname "$0")/checks.sh"

# A log with a recovery copy beside it is not read: a script could otherwise
# write what it made of a part-old, part-new file over the one whole copy.
cp "$fixtures/ale_basic_lf.ale" "$work/day03.ale"
printf 'part old, part new' >>"$work/day03.ale"
cp "$fixtures/ale_basic_cr.ale" "$work/day03.ale.rowmend-recovery"
for run in "dump $work/day03.ale" "convert $work/day03.ale $work/out.csv" \
    "apply $work/day03.ale $work/day03.ale --sort Name"; do
    out=$($cli $run 2>"$work/err"); rc=$?
    check "$run with a recovery copy: exit status" 1 "$rc"
    check "$run with a recovery copy: nothing printed" "" "$out"
    check "$run with a recovery copy: message" "error: Could not load:
$work/day03.ale
A save into $work/day03.ale was cut off: it may hold part of the old log and part of the new one. The whole new log is kept beside it in day03.ale.rowmend-recovery. Put that copy in its place, or remove it, and run this again." \
        "$(cat "$work/err")"
done
[ -e "$work/out.csv" ] && check "nothing written beside" "no out.csv" "out.csv"
# The copy itself reads as the log it belongs to.
check "the recovery copy reads as an ALE" "$("$cli" dump "$fixtures/ale_basic_cr.ale")" \
    "$("$cli" dump "$work/day03.ale.rowmend-recovery")"

# apply IN IN on a file of two names: read whole before a byte is written,
# and both names see the new log.
cp "$fixtures/ale_basic_lf.ale" "$work/log.ale"
ln "$work/log.ale" "$work/same.ale"
"$cli" apply "$work/log.ale" "$work/log.ale" --output-encoding utf-8 \
    --set-text Name NEW 2>"$work/err"; rc=$?
check "apply IN IN exit status" 0 "$rc"
check "apply IN IN rows" '[["NEW"], ["10:00:00:00"], ["10:00:05:00"]]' \
    "$("$cli" dump "$work/same.ale" | sed 's/.*"body": \(\[\[[^]]*\], \[[^]]*\], \[[^]]*\]\]\).*/\1/')"
[ -e "$work/log.ale.rowmend-recovery" ] && check "no recovery copy after a whole save" "none" "one"
check "apply IN IN says nothing" "" "$(cat "$work/err")"

# Operations that would take the log past what a read takes are refused
# before anything is changed, and OUT is not written. 20,000 columns added
# to a log of 16,380: the fifth is one too many.
awk 'BEGIN { for (c = 0; c < 16380; c++) printf "%sC%d", (c ? "," : ""), c; printf "\nx\n" }' \
    >"$work/wide.csv"
eval "set -- $(awk 'BEGIN { for (i = 0; i < 20000; i++) printf " --add-column N%d", i }')"
"$cli" apply "$work/wide.csv" "$work/wider.csv" "$@" 2>"$work/err"; rc=$?
check "20000 columns added: exit status" 1 "$rc"
check "20000 columns added: message" "error: --add-column: Add column would give the log more than 16384 columns, the most a log may have; nothing was changed." \
    "$(cat "$work/err")"
[ -e "$work/wider.csv" ] && check "20000 columns added: nothing written" "no wider.csv" "wider.csv"

# A log of 6 million cells appended to itself five times: the fifth append
# would pass 30 million cells.
awk 'BEGIN { for (c = 0; c < 1000; c++) printf "%sC%d", (c ? "," : ""), c; printf "\n"
    for (r = 0; r < 6000; r++) { printf "r%d", r; for (c = 1; c < 1000; c++) printf ","; printf "\n" } }' \
    >"$work/cells.csv"
"$cli" apply "$work/cells.csv" "$work/many.csv" --append "$work/cells.csv" \
    --append "$work/cells.csv" --append "$work/cells.csv" --append "$work/cells.csv" \
    --append "$work/cells.csv" 2>"$work/err"; rc=$?
check "five appends: exit status" 1 "$rc"
check "five appends: message" "error: --append: Append would give the log more than 30000000 cells, the most a log may have; nothing was changed." \
    "$(grep -v '^append ' "$work/err")"
[ -e "$work/many.csv" ] && check "five appends: nothing written" "no many.csv" "many.csv"
# Four are within the budget, and what is written reads back.
"$cli" apply "$work/cells.csv" "$work/many.csv" --append "$work/cells.csv" \
    --append "$work/cells.csv" --append "$work/cells.csv" --append "$work/cells.csv" \
    2>"$work/err"; rc=$?
check "four appends: exit status" 0 "$rc"
"$cli" dump "$work/many.csv" >/dev/null 2>"$work/err"; rc=$?
check "four appends read back" 0 "$rc"

exit $((failures > 0))
