# Shared by the packaging tests (sourced): a private scratch folder in $work,
# removed on exit; fail, which counts failures; and check_tree, the checks of
# an installed tree (a cmake --install prefix or an unpacked package).
work=$(mktemp -d "${TMPDIR:-/tmp}/rowmend_packaging_test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
# The programs keep their preferences and snapshots in private folders.
mkdir -p "$work/data" "$work/tmp"
export XDG_DATA_HOME="$work/data" TMPDIR="$work/tmp"
failures=0

fail() {
    printf 'FAIL %s\n' "$*"
    failures=$((failures + 1))
}

# check_tree ROOT DATADIR SOURCE BUILT_CLI: ROOT/bin holds the programs and
# DATADIR their data (ROOT/share for a prefix, ROOT/usr/share unpacked).
check_tree() {
    local root data source built_cli version out rc resources size png log to f want
    root=$1 data=$2 source=$3 built_cli=$4
    version=$("$built_cli" --version | sed 's/^rowmend-cli //')
    for f in bin/rowmend bin/rowmend-cli; do
        [ -x "$root/$f" ] || fail "$root/$f is not an executable"
    done
    for f in applications/com.kelpforge.Rowmend.desktop \
        metainfo/com.kelpforge.Rowmend.metainfo.xml \
        mime/packages/com.kelpforge.Rowmend.xml \
        icons/hicolor/scalable/apps/com.kelpforge.Rowmend.svg \
        man/man1/rowmend.1.gz man/man1/rowmend-cli.1.gz \
        rowmend/resources/style.css rowmend/resources/themes/dark/style.css \
        rowmend/resources/themes/dark/icons.rcc rowmend/resources/manual.pdf; do
        [ -s "$data/$f" ] || fail "$data/$f is missing"
    done
    for size in 16 22 24 32 48 64 128 256 512; do
        png=$data/icons/hicolor/${size}x$size/apps/com.kelpforge.Rowmend.png
        [ "$(file -b "$png" | cut -d, -f2)" = " $size x $size" ] ||
            fail "$png is not a $size x $size image: $(file -b "$png")"
    done
    gzip -t "$data/man/man1/rowmend.1.gz" "$data/man/man1/rowmend-cli.1.gz" ||
        fail "a man page is not gzip data"

    # The installed rowmend-cli converts the examples as the built one does.
    for log in day01_camera.ale day01_sound.csv; do
        for to in ale csv; do
            "$root/bin/rowmend-cli" convert "$source/examples/$log" "$work/installed.$log.$to" \
                --output-encoding utf-8 >"$work/out" 2>&1 ||
                fail "installed rowmend-cli convert $log to .$to: $(cat "$work/out")"
            "$built_cli" convert "$source/examples/$log" "$work/built.$log.$to" \
                --output-encoding utf-8 >/dev/null 2>&1
            cmp -s "$work/installed.$log.$to" "$work/built.$log.$to" ||
                fail "installed rowmend-cli convert $log to .$to differs from the build's"
        done
    done
    grep -q '^A001C024_230915,' "$work/installed.day01_camera.ale.csv" ||
        fail "the converted camera log lacks its last clip"
    [ "$("$root/bin/rowmend-cli" --version)" = "rowmend-cli $version" ] ||
        fail "installed rowmend-cli --version: $("$root/bin/rowmend-cli" --version)"

    # The installed rowmend: --version needs no display; the resources check
    # starts it offscreen and finds every resource in the tree's data folder.
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$root/bin/rowmend" --version 2>&1)
    [ "$out" = "rowmend $version" ] || fail "installed rowmend --version: $out"
    out=$(QT_QPA_PLATFORM=offscreen "$root/bin/rowmend" --check-resources 2>&1)
    rc=$?
    [ $rc -eq 0 ] || fail "installed rowmend --check-resources, status $rc: $out"
    resources=$(cd "$data/rowmend/resources" && pwd -P)
    for want in "resources: $resources (found)" \
        "theme: $resources/themes/dark (applied)" \
        "icons: $resources/themes/dark/icons.rcc (loaded)" \
        "style sheet: $resources/style.css (applied)" \
        "manual: $resources/manual.pdf (found)"; do
        printf '%s\n' "$out" | grep -qxF "$want" ||
            fail "installed rowmend --check-resources lacks '$want' in:
$out"
    done

    # The desktop files are valid for the tools that read them.
    desktop-file-validate "$data/applications/com.kelpforge.Rowmend.desktop" ||
        fail "desktop-file-validate"
    # Errors fail; warnings and remarks are shown in the test's output.
    appstreamcli validate --no-net --pedantic \
        "$data/metainfo/com.kelpforge.Rowmend.metainfo.xml" ||
        fail "appstreamcli validate"
    grep -q '<glob pattern="\*\.ale"/>' "$data/mime/packages/com.kelpforge.Rowmend.xml" ||
        fail "the ALE file type declares no *.ale glob"
}
