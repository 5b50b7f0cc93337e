#!/bin/sh
# cmake --install into a private prefix: the installed programs run from there
# and find their resources, and the desktop files are valid.
build=${1:?usage: install_test.sh BUILD-DIR SOURCE-DIR}
source=${2:?usage: install_test.sh BUILD-DIR SOURCE-DIR}
. "$(dirname "$0")/checks.sh"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; exit 1; }
check_tree "$prefix" "$prefix/share" "$source" "$build/cli/rowmend-cli"
[ -s "$prefix/share/doc/rowmend/copyright" ] || fail "no copyright file"

# Moved elsewhere, the tree still finds its own resources: nothing points back
# at the prefix it was installed into.
mv "$prefix" "$work/moved"
out=$(QT_QPA_PLATFORM=offscreen "$work/moved/bin/rowmend" --check-resources 2>&1) ||
    fail "a moved install does not find its resources: $out"

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
