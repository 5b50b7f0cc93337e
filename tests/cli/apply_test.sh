#!/bin/sh
# rowmend-cli apply: column commands in batch, the failure rule, usage errors
# and the heading the written ALE gets.
cli=${1:?usage: apply_test.sh PATH-TO-ROWMEND-CLI}
. "$(dirname "$0")/checks.sh"

# A UTF-8 log with CR line ends; its heading names the format and rate given.
log() { # file format-line fps-line
    printf 'Heading\rFIELD_DELIM\tTABS\r%s\rAUDIO_FORMAT\t48khz\r%s\r\rColumn\r' "$2" "$3" >"$1"
    printf 'Name\tTape\tScene\tStart\tPath\tTracks\r\rData\r' >>"$1"
    printf 'clip\tA001\t12\t01:00:00:00\t/media/day1/B.mov\t\r' >>"$1"
    printf 'Clip\tA002\t9\t01:00:10:00\tC:\\\\x\\\\a.wav\tV\r' >>"$1"
    printf 'abc\tA003\t10\t\t/media/.cshrc\t\r' >>"$1"
}
log "$work/in.ale" "VIDEO_FORMAT	1080" "FPS	25"
apply() { "$cli" apply "$work/in.ale" "$@" --encoding utf-8 --output-encoding utf-8; }
# The rows of a written CSV, without the names line and CR.
rows() { tail -n +2 "$1" | tr -d '\r'; }

# Every operation, in the order given, then CSV bytes.
apply "$work/out.csv" --case Name upper --replace Name C X --concat Name Name _ Tape '' \
    --remove-path-and-extension Path --chars Scene 1 '' --tracks V,A2 --sort Scene \
    --add-column Notes --rename-column Tape Reel --set-text Notes ok \
    --timecode Start Start add 00:00:01:00 --rate 25 --delete-column Start 2>"$work/err"; rc=$?
check "all operations exit status" 0 "$rc"
check "all operations note the empty Start cell, now in row 1" \
    "note: --timecode: 1 cell was left unchanged: it holds no timecode or frame count (row 1)." \
    "$(cat "$work/err")"
check "all operations" "$(printf 'Notes,Name,Reel,Scene,Path,Tracks\r\nok,ABX_A003,A003,10,.cshrc,VA2\r\nok,XLIP_A001,A001,12,B,VA2\r\nok,XLIP_A002,A002,9,C:\\\\x\\\\a,VA2\r\n')" \
    "$(cat "$work/out.csv")"

# Order matters: the same two operations the other way round.
apply "$work/ab.csv" --set-text Name x --concat Name Name - Tape ''
apply "$work/ba.csv" --concat Name Name - Tape '' --set-text Name x
check "set text, then concatenate" "x-A001" "$(rows "$work/ab.csv" | head -1 | cut -d, -f1)"
check "concatenate, then set text" "x" "$(rows "$work/ba.csv" | head -1 | cut -d, -f1)"

# --chars FIRST LAST are read as the fields store them: digits only.
apply "$work/chars.csv" --chars Tape 2a 3
check "chars digit filter" "00" "$(rows "$work/chars.csv" | head -1 | cut -d, -f2)"
# --concat: none sources keep their text; up to six pairs; an option ends them.
apply "$work/concat.csv" --concat Scene Tape / none x Name '' --sort Name
check "concat with none" "A002/xClip" "$(rows "$work/concat.csv" | head -1 | cut -d, -f3)"
# --timecode to-frames: digits, and the cells it cannot read are noted.
apply "$work/tc.csv" --timecode Start Scene to-frames '' --rate 25 --digits 9 2>"$work/err"; rc=$?
check "to-frames exit status" 0 "$rc"
check "to-frames" "000090000 000090250 10" "$(rows "$work/tc.csv" | cut -d, -f3 | tr '\n' ' ' | sed 's/ $//')"
check "to-frames note" "note: --timecode: 1 cell was left unchanged: it holds no timecode or frame count (row 3)." \
    "$(cat "$work/err")"

# ALE output: the log's own heading, CR line ends, UTF-8.
apply "$work/out.ale" --set-text Tracks A1; rc=$?
check "ale exit status" 0 "$rc"
check "ale bytes" "$(printf 'Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\nFPS\t25\r\rColumn\rName\tTape\tScene\tStart\tPath\tTracks\r\rData\rclip\tA001\t12\t01:00:00:00\t/media/day1/B.mov\tA1\rClip\tA002\t9\t01:00:10:00\tC:\\\\x\\\\a.wav\tA1\rabc\tA003\t10\t\t/media/.cshrc\tA1\r')" \
    "$(cat "$work/out.ale")"

# A failing operation: its message, status 1, and OUT as it was.
echo "old" >"$work/kept.csv"
fails() { # name message arguments...
    name=$1 message=$2
    shift 2
    apply "$work/kept.csv" "$@" 2>"$work/err"; rc=$?
    check "$name exit status" 1 "$rc"
    check "$name message" "$message" "$(cat "$work/err")"
    check "$name leaves OUT" "old" "$(cat "$work/kept.csv")"
}
fails "missing column" 'error: --set-text: The log has no column named "name".' \
    --set-text Tape x --set-text name x
# "none" names no column, even beside a column of that name.
fails "none chooses no column" \
    'error: --set-text: No column was chosen ("none" stands for no column).' \
    --add-column none --set-text none x
fails "refused name" 'error: --add-column: tape is already in the ale! ' --add-column tape
fails "empty name" 'error: --add-column: Type a new column name' --add-column ''
fails "no Tracks column" 'error: --tracks: No Tracks header found!' --delete-column Tracks --tracks V
fails "no target" 'error: --concat: Pick a target column first!' --concat none Name ''
fails "missing source" 'error: --concat: The log has no column named "Take".' \
    --concat Name Name _ Take ''
fails "unreadable amount" 'error: --timecode: No valid TC or frames value' \
    --timecode Start Start add 1:00:00:00 --rate 25
fails "missing sort column" 'error: --sort: The log has no column named "Reel".' --sort Reel
fails "missing rename column" 'error: --rename-column: The log has no column named "Reel".' \
    --rename-column Reel Tape
printf 'Name,Start\r\nA,01:00:00:00\r\n' >"$work/in.csv"
"$cli" apply "$work/in.csv" "$work/kept.csv" --timecode Start Start to-frames 0 --rate from-ale \
    2>"$work/err"; rc=$?
check "from-ale without heading exit status" 1 "$rc"
check "from-ale without heading message" \
    "error: --timecode: The log has no FPS heading: choose a frame rate in the Setup menu." \
    "$(cat "$work/err")"
"$cli" apply "$work/missing.ale" "$work/kept.csv" 2>/dev/null; rc=$?
check "unreadable IN exit status" 1 "$rc"
check "unreadable IN leaves OUT" "old" "$(cat "$work/kept.csv")"

# --rate from-ale: the log's FPS line, drop-frame when its timecodes say so.
log "$work/df.ale" "VIDEO_FORMAT	NTSC" "FPS	29.97"
sed 's/01:00:00:00/00:01:00;02/' "$work/df.ale" >"$work/df2.ale"
"$cli" apply "$work/df2.ale" "$work/df.csv" --encoding utf-8 \
    --timecode Start Start to-frames 0 --rate from-ale --digits as-needed 2>/dev/null
check "from-ale drop-frame" "1800" "$(rows "$work/df.csv" | head -1 | cut -d, -f4)"

# Usage errors: status 2, the usage, nothing written.
usage() { # name arguments...
    name=$1
    shift
    "$cli" apply "$@" 2>"$work/err"; rc=$?
    check "$name exit status" 2 "$rc"
    grep -q '^usage: rowmend-cli apply' "$work/err" || check "$name prints the usage" usage \
        "$(cat "$work/err")"
}
usage "no arguments"
usage "no OUT" "$work/in.ale"
usage "unknown operation" "$work/in.ale" "$work/u.csv" --shout Name
usage "missing argument" "$work/in.ale" "$work/u.csv" --replace Name x
usage "case" "$work/in.ale" "$work/u.csv" --case Name title
usage "track" "$work/in.ale" "$work/u.csv" --tracks V,A25
usage "rate" "$work/in.ale" "$work/u.csv" --timecode Start Start add 1 --rate 26
usage "no rate" "$work/in.ale" "$work/u.csv" --timecode Start Start add 1 --digits 7
usage "digits" "$work/in.ale" "$work/u.csv" --timecode Start Start to-frames 1 --rate 25 \
    --digits 0
usage "operator" "$work/in.ale" "$work/u.csv" --timecode Start Start multiply 1 --rate 25
usage "too many concat pairs" "$work/in.ale" "$work/u.csv" --concat Name a '' b '' c '' d '' \
    e '' f '' g ''
usage "OUT extension" "$work/in.ale" "$work/u.txt" --sort Name
usage "fps entry" "$work/in.ale" "$work/u.ale" --fps 25
usage "format entry" "$work/in.ale" "$work/u.ale" --format 1080
usage "setting twice" "$work/in.ale" "$work/u.csv" --encoding utf-8 --encoding cp1255
usage "a third file" "$work/in.ale" "$work/u.csv" "$work/v.csv"
check "nothing written when refused" "" "$(ls "$work" | grep -e '^u\.' -e '^v\.')"

# --help: every operation, status 0.
help=$("$cli" apply --help); rc=$?
check "help exit status" 0 "$rc"
for op in --set-text --case --replace --remove-path --remove-path-and-extension --chars \
    --tracks --sort --add-column --delete-column --rename-column --concat --timecode --append \
    --merge-text --merge-tc; do
    case $help in
    *"$op "*) ;;
    *) check "help lists $op" "$op" "" ;;
    esac
done

# The heading written: --format and --fps, else the log's own entries, else
# VIDEO_FORMAT 1080 and FPS 25; convert and apply alike.
heading() { # file: its format and fps lines, tabs as blanks
    tr '\r' '\n' <"$1" | grep -e '^FPS' -e '^VIDEO_FORMAT' -e '^FILM_FORMAT' | tr '\t' ' ' |
        tr '\n' '|'
}
log "$work/h23.ale" "VIDEO_FORMAT	1080" "FPS	23.976"
for sub in convert apply; do
    "$cli" $sub "$work/h23.ale" "$work/$sub-23.ale" --encoding utf-8
    check "$sub keeps FPS 23.976" "VIDEO_FORMAT 1080|FPS 23.976|" "$(heading "$work/$sub-23.ale")"
    "$cli" $sub "$work/h23.ale" "$work/$sub-fps.ale" --encoding utf-8 --fps "FPS 50"
    check "$sub --fps overrides" "VIDEO_FORMAT 1080|FPS 50|" "$(heading "$work/$sub-fps.ale")"
    "$cli" $sub "$work/in.csv" "$work/$sub-csv.ale"
    check "$sub CSV input gets the defaults" "VIDEO_FORMAT 1080|FPS 25|" \
        "$(heading "$work/$sub-csv.ale")"
done
printf 'Heading\rVIDEO_FORMAT\tPAL\rFILM_FORMAT\t35mm, 3 perf\rFPS\t23.98\r\rColumn\rA\tB\r\rData\r1\t2\r' \
    >"$work/film.ale"
"$cli" apply "$work/film.ale" "$work/film-out.ale" --format "VIDEO_FORMAT 720" --sort A
check "--format overrides, the film line kept" "FILM_FORMAT 35mm, 3 perf|VIDEO_FORMAT 720|FPS 23.976|" \
    "$(heading "$work/film-out.ale")"
"$cli" convert "$work/film.ale" "$work/film-conv.ale"
check "a later film line wins; 23.98 is 23.976" \
    "VIDEO_FORMAT PAL|FILM_FORMAT 35mm, 3 perf|FPS 23.976|" "$(heading "$work/film-conv.ale")"
# Entries no list holds are written as the log has them, never as a default.
printf 'Heading\rVIDEO_FORMAT\t2K\rFPS\t26\r\rColumn\rA\tB\r\rData\r1\t2\r' >"$work/odd.ale"
for sub in convert apply; do
    "$cli" $sub "$work/odd.ale" "$work/$sub-odd.ale"
    check "$sub keeps unknown entries" "VIDEO_FORMAT 2K|FPS 26|" "$(heading "$work/$sub-odd.ale")"
done

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all apply checks passed"
