#!/bin/sh
# The Debian package: built by CPack from the build folder, unpacked (never
# installed) into a private folder, its programs run from there; lintian
# finds no error in it (its warnings are shown).
build=${1:?usage: deb_test.sh BUILD-DIR SOURCE-DIR}
source=${2:?usage: deb_test.sh BUILD-DIR SOURCE-DIR}
. "$(dirname "$0")/checks.sh"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack -G DEB"; exit 1; }
set -- "$work"/package/rowmend_*.deb
[ $# -eq 1 ] && [ -s "$1" ] || { fail "cpack made no single rowmend_*.deb: $*"; exit 1; }
deb=$1

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = rowmend ] || fail "Package: $(field Package)"
[ "$(field Section)" = video ] || fail "Section: $(field Section)"
# The dependencies come from the binaries: Qt's widgets and ICU among them.
case $(field Depends) in
*libqt[56]widgets*) ;;
*) fail "Depends lacks the Qt widgets library: $(field Depends)" ;;
esac
case $(field Depends) in
*libicu*) ;;
*) fail "Depends lacks ICU: $(field Depends)" ;;
esac

unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked" || { fail "dpkg-deb -x"; exit 1; }
# Unpacked, the programs run from usr/bin and find their data in usr/share.
check_tree "$unpacked/usr" "$unpacked/usr/share" "$source" "$build/cli/rowmend-cli"
[ -s "$unpacked/usr/share/doc/rowmend/copyright" ] || fail "no copyright file"
[ -s "$unpacked/usr/share/doc/rowmend/changelog.gz" ] || fail "no changelog"
file -b "$unpacked/usr/bin/rowmend" | grep -q 'stripped$' && ! file -b "$unpacked/usr/bin/rowmend" |
    grep -q 'not stripped' || fail "the packed rowmend is not stripped"

# lintian: errors fail, warnings are listed.
lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
cat "$work/lintian"
grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"

[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
