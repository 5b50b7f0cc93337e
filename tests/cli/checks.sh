# Shared by the *_test.sh scripts (sourced, not a test itself): a private
# scratch folder in $work, removed on exit, and check, which counts failures.
work=$(mktemp -d "${TMPDIR:-/tmp}/rowmend_cli_test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0

check() { # name expected actual
    if [ "$2" != "$3" ]; then
        printf 'FAIL %s\n--- expected\n%s\n--- got\n%s\n' "$1" "$2" "$3"
        failures=$((failures + 1))
    fi
}
