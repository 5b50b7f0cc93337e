#!/bin/sh
# rowmend-cli's help, version and usage errors: --help lists every
# subcommand, SUBCOMMAND --help describes one with an example, and an unknown
# option or subcommand is a usage error (status 2, nothing on standard output).
cli=${1:?usage: usage_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"

subcommands="apply check convert dump frames recipe search-text timecode"

out=$("$cli" --help 2>"$work/err"); rc=$?
check "--help status" 0 "$rc"
check "--help writes nothing on standard error" "" "$(cat "$work/err")"
check "--help listed subcommands" "$subcommands" \
    "$(printf '%s\n' "$out" | sed -n 's/^  \([a-z-][a-z-]*\)  .*/\1/p' | tr '\n' ' ' | sed 's/ $//')"

out=$("$cli" --version); rc=$?
check "--version status" 0 "$rc"
case $out in
"rowmend-cli "[0-9]*.[0-9]*.[0-9]*) ;;
*) check "--version text" "rowmend-cli X.Y.Z" "$out" ;;
esac

# Each subcommand's help, asked for in every way, is the same text: what it
# does, how to call it, an example that calls it.
for sub in $subcommands; do
    out=$("$cli" "$sub" --help); rc=$?
    check "$sub --help status" 0 "$rc"
    check "$sub --help first line" "rowmend-cli $sub: " "$(printf '%s\n' "$out" | head -n 1 |
        sed 's/^\(rowmend-cli [a-z-]*: \).*/\1/')"
    check "$sub --help usage" 1 "$(printf '%s\n' "$out" | grep -c "^usage: rowmend-cli $sub ")"
    check "$sub --help example" "  rowmend-cli $sub " "$(printf '%s\n' "$out" |
        sed -n '/^example:$/{n;p;}' | cut -c1-$((15 + ${#sub})))"
    check "$sub -h" "$out" "$("$cli" "$sub" -h)"
    check "--help $sub" "$out" "$("$cli" --help "$sub")"
    check "help $sub" "$out" "$("$cli" help "$sub")"
done
# Help stands anywhere among a subcommand's arguments, before any work.
out=$("$cli" convert "$work/missing.ale" "$work/out.csv" --help); rc=$?
check "convert IN OUT --help status" 0 "$rc"
check "convert IN OUT --help writes nothing" no "$([ -e "$work/out.csv" ] && echo yes || echo no)"
out=$("$cli" frames 25 01:00:00:00 --help); rc=$?
check "frames RATE TC --help status" 0 "$rc"
check "frames RATE TC --help" "$("$cli" frames --help)" "$out"

# Usage errors: status 2, a message on standard error, nothing on standard
# output, and no output file.
while IFS='|' read -r name args; do
    # shellcheck disable=SC2086 # the table's arguments are split on purpose
    out=$(eval "\"\$cli\" $args" 2>"$work/err"); rc=$?
    check "$name: status" 2 "$rc"
    check "$name: standard output" "" "$out"
    [ -s "$work/err" ] || check "$name: a message" "a message" ""
done <<'CASES'
no subcommand|
unknown subcommand|nosuch
help of an unknown subcommand|--help nosuch
unknown option before the subcommand|--bogus
unknown short option before the subcommand|-x
dump, unknown option|dump --bogus "$work/in.ale"
dump, unknown short option|dump -q "$work/in.ale"
convert, unknown option|convert "$work/in.ale" "$work/new.csv" --nope
search-text, unknown option|search-text "$work/in.ale" --column Name --what
frames, unknown option|frames 25 --bogus 01:00:00:00
timecode, unknown short option|timecode 25 -x 100
apply, unknown option|apply "$work/in.ale" "$work/new.ale" --bogus
check, unknown option|check "$work/in.ale" --bogus
check, no LOG|check
check, two LOGs|check "$work/in.ale" "$work/other.ale"
check, a rate that is none|check "$work/in.ale" --rate 26
check, an output encoding that is none|check "$work/in.ale" --output-encoding no-such
check, --json given twice|check "$work/in.ale" --json --json
convert, --check given twice|convert "$work/in.ale" "$work/new.ale" --check --check
apply, --check given twice|apply "$work/in.ale" "$work/new.ale" --check --check
CASES
check "usage errors write no file" no "$([ -e "$work/new.csv" ] || [ -e "$work/new.ale" ] &&
    echo yes || echo no)"

# A negative number is a value, not an option; after "--" anything is.
out=$("$cli" frames 25 -- -01:00:00:00); rc=$?
check "frames after --" "0 -90000" "$rc $out"
out=$("$cli" timecode 25 -1); rc=$?
check "timecode of a negative count" "0 23:59:59:24" "$rc $out"
out=$("$cli" timecode 25 -- -x 2>/dev/null); rc=$?
check "timecode of a value after -- that fails" 1 "$rc"

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
