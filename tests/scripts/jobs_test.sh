#!/bin/sh
# The scripts build and test with as many jobs as the machine has cores, or
# as ROWMEND_JOBS says: ./run, ./test (quick and --all), ./fuzz and
# bench/compare, each run against stand-ins for cmake, ctest, nproc and the
# package tools that record how they were called and build nothing.
# shellcheck disable=SC2016 # the stand-ins' bodies expand when they run
source=${1:?usage: jobs_test.sh SOURCE-DIR}
. "$(dirname "$0")/../cli/checks.sh"

bin=$work/bin
calls=$work/calls
mkdir -p "$bin"
stub() { # name body
    printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1"
    chmod +x "$bin/$1"
}
# cmake makes the build folder it is to configure; a build fails when
# STUB_BUILD_FAILS is set, which ends a script right after its build.
stub cmake 'echo "cmake $*" >>"$CALLS"
case " $* " in
*" --build "*) [ -z "${STUB_BUILD_FAILS:-}" ] ;;
*" -B "*) while [ "$1" != -B ]; do shift; done; mkdir -p "$2" ;;
esac'
stub ctest 'echo "ctest $*" >>"$CALLS"; echo "100% tests passed, 0 tests failed out of 1"'
stub nproc 'echo 7'
stub dpkg-query "echo 'install ok installed'"
stub apt-get 'echo "apt-get $*" >>"$CALLS"'
stub sudo 'echo "sudo $*" >>"$CALLS"'
stub clang++ 'echo "clang version 14.0.6"'
# The sanitizer stage of ./test runs two programs of its build.
for program in tests/fuzz/reader_fuzz tests/fuzz/targets/fuzz_replay; do
    mkdir -p "$work/asan/$(dirname "$program")"
    printf '#!/bin/sh\necho "%s ran"\n' "$program" >"$work/asan/$program"
    chmod +x "$work/asan/$program"
done

export PATH="$bin:$PATH" CALLS="$calls"
export ROWMEND_BUILD_DIR="$work/build" ROWMEND_ASAN_BUILD_DIR="$work/asan"
export ROWMEND_QT6_BUILD_DIR="$work/qt6" ROWMEND_RUN_BUILD_DIR="$work/release"
export ROWMEND_FUZZ_BUILD_DIR="$work/fuzz" ROWMEND_BENCH_BUILD_DIR="$work/bench"
unset ROWMEND_JOBS ROWMEND_FUZZ_JOBS DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# Runs a script with the environment given and prints, one a line, the
# builds' and test runs' job counts ("build 7", "ctest 7").
jobs_of() { # "VAR=VALUE..." script [argument...]
    environment=$1 script=$2
    shift 2
    : >"$calls"
    # shellcheck disable=SC2086 # the variables are split on purpose
    env $environment "$source/$script" "$@" >"$work/out" 2>&1
    sed -n -e 's/^cmake --build .* -j \([0-9]*\).*/build \1/p' -e t \
        -e 's/^cmake --build .*/build ?/p' -e 's/^ctest .* -j \([0-9]*\).*/ctest \1/p' -e t \
        -e 's/^ctest .*/ctest ?/p' "$calls"
}

while IFS='|' read -r name command environment want; do
    # shellcheck disable=SC2086 # the command's words are split on purpose
    got=$(jobs_of "$environment" $command | tr '\n' ' ' | sed 's/ $//')
    check "$name" "$want" "$got"
    grep -q '^apt-get\|^sudo' "$calls" && check "$name installs nothing here" "" \
        "$(grep '^apt-get\|^sudo' "$calls")"
done <<'CASES'
./run, one job a core|run||build 7
./run, ROWMEND_JOBS|run|ROWMEND_JOBS=3|build 3
./test, one job a core|test||build 7 build 7 ctest 7
./test, ROWMEND_JOBS|test|ROWMEND_JOBS=15|build 15 build 15 ctest 15
./test --all|test --all|ROWMEND_JOBS=2|build 2 build 2 ctest 2 build 2 ctest 2
./fuzz|fuzz 1||build 7
./fuzz, ROWMEND_JOBS|fuzz 1|ROWMEND_JOBS=4|build 4
bench/compare|bench/compare|STUB_BUILD_FAILS=1|build 7
bench/compare, ROWMEND_JOBS|bench/compare|STUB_BUILD_FAILS=1 ROWMEND_JOBS=5|build 5
CASES

# The quick ./test leaves the packaging tests to --all, which runs them.
jobs_of "" test >/dev/null
check "./test leaves out the packaging tests" 1 "$(grep -c '^ctest .*-LE packaging' "$calls")"
jobs_of "" test --all >/dev/null
check "./test --all runs the packaging tests" 0 "$(grep -c '^ctest .*-LE packaging' "$calls")"
check "./test --all builds against Qt 6" 1 "$(grep -c '^cmake .*-DROWMEND_QT_MAJOR=6' "$calls")"
# ./run builds the program without the tests.
jobs_of "" run >/dev/null
check "./run builds no tests" 1 "$(grep -c '^cmake .*-DBUILD_TESTING=OFF' "$calls")"

# A job count that is no number is refused before anything is built.
jobs_of ROWMEND_JOBS=lots run >/dev/null
check "ROWMEND_JOBS=lots builds nothing" "" "$(grep '^cmake' "$calls")"
check "ROWMEND_JOBS=lots says why" \
    'ROWMEND_JOBS is "lots"; it must be a whole number of jobs, 1 or more' "$(cat "$work/out")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all job checks passed"
