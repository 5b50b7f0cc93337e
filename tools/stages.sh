# shellcheck shell=bash
# Sourced by the scripts: how many jobs builds and CTest run, and stages that
# print one line each and their whole log only when they fail.

# The jobs of builds and test runs: ROWMEND_JOBS when set, else one for each
# core this process may use (nproc, which heeds taskset and cgroup limits).
rowmend_jobs() {
    local jobs=${ROWMEND_JOBS:-}
    [ -n "$jobs" ] || jobs=$(nproc 2>/dev/null || getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)
    if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
        echo "ROWMEND_JOBS is \"$jobs\"; it must be a whole number of jobs, 1 or more" >&2
        return 2
    fi
    echo "$jobs"
}

# "95 s" or "3 min 05 s".
rowmend_duration() {
    local s=$1
    if [ "$s" -lt 60 ]; then
        echo "$s s"
    else
        printf '%d min %02d s\n' $((s / 60)) $((s % 60))
    fi
}

# The lines of a log worth reading after a failure: all but the progress
# lines of Ninja and the starts and passes of CTest, which say nothing of it.
rowmend_failure_lines() {
    grep -Ev '^\[[0-9]+/[0-9]+\] |^ +Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* +Passed +[0-9.]+ sec$' \
        "$1" || true
}

# rowmend_stage [--summary PATTERN] NAME LOG COMMAND...
# Runs COMMAND with all its output in LOG and prints one line: NAME, the last
# line of the log that matches PATTERN (when given), and the time taken. When
# COMMAND fails, the line says so and the log follows without its progress
# lines; the status is COMMAND's.
rowmend_stage() {
    local summary=
    if [ "$1" = --summary ]; then
        summary=$2
        shift 2
    fi
    local name=$1 log=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    printf '%s ... ' "$name"
    local started=$SECONDS status=0
    "$@" >"$log" 2>&1 </dev/null || status=$?
    local took
    took=$(rowmend_duration $((SECONDS - started)))
    if [ "$status" -ne 0 ]; then
        echo "FAILED after $took (exit status $status; the whole log is $log):"
        rowmend_failure_lines "$log"
        return "$status"
    fi
    local found=
    [ -n "$summary" ] && found=$(grep -E -- "$summary" "$log" | tail -n 1 || true)
    if [ -n "$found" ]; then
        echo "$found ($took)"
    else
        echo "done ($took)"
    fi
}
