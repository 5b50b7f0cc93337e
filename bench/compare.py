"""The measuring half of bench/compare (which builds first and then runs this).

Every figure is a whole process measured from outside: wall time, CPU time
(user + system) and peak resident memory as the kernel accounts them for the
finished child. Rowmend and its peer run in turn, A B A B ..., and the ratio
is taken pair by pair, so a comparison holds when the machine's speed drifts.
"""

import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import zipfile
from xml.sax.saxutils import escape

# ---------------------------------------------------------------------------
# Generated logs


def column_names(columns):
    base = ["Name", "Tape", "Start", "End", "Duration", "Tracks", "Scene", "Take",
            "Source File", "Comments", "Camroll", "Soundroll", "ISO", "White Balance",
            "Lens", "Focal Length", "Shutter", "FPS", "Camera", "Sound TC"]
    names = list(base[:columns])
    while len(names) < columns:
        names.append("Column %d" % len(names))
    return names


def timecode(frames, fps=25):
    return "%02d:%02d:%02d:%02d" % (frames // (3600 * fps) % 24, frames // (60 * fps) % 60,
                                    frames // fps % 60, frames % fps)


NOTES = ["good take", "focus soft at the end", "boom in shot", "NG", "circle take",
         "false start", "pickup from \"here\"", "wild track", "טייק טוב", "MOS",
         "line flub, keep for alt", "best performance; use this one"]


def row_cells(r, columns):
    """One row of realistic cells: clip names, timecodes, paths of 70 characters,
    short notes and numbers."""
    start = 90000 * 10 + r * 250
    reel = r // 1000 % 999 + 1
    scene = "%d%s" % (r // 40 % 300 + 1, "ABCD"[r % 4])
    take = str(r % 9 + 1)
    cells = []
    for c in range(columns):
        k = c % 20
        if k == 0:
            v = "A%03dC%03d_%06d_R1AB" % (reel, r % 1000, r)
        elif k == 1:
            v = "A%03d" % reel
        elif k == 2:
            v = timecode(start)
        elif k == 3:
            v = timecode(start + 237)
        elif k == 4:
            v = timecode(237)
        elif k == 5:
            v = "VA1A2"
        elif k == 6:
            v = scene
        elif k == 7:
            v = take
        elif k == 8:
            # 70 characters
            v = ("/Volumes/RAID_%02d/Project/Day%02d/A%03d/A%03dC%03d_%06d.mov"
                 % (r // 20000 % 99, r // 3000 % 40 + 1, reel, reel, r % 1000, r)).ljust(70, "_")
        elif k == 9:
            v = "" if r % 3 == 0 else NOTES[(r + c) % len(NOTES)]
        elif k == 10:
            v = "A%03d" % reel
        elif k == 11:
            v = "S%03d" % (r // 500 % 999 + 1)
        elif k == 12:
            v = str(800 + 100 * (r % 5))
        elif k == 13:
            v = str(3200 + 100 * (r % 30))
        elif k == 14:
            v = "Zeiss Supreme %dmm" % (25 + r % 6 * 10)
        elif k == 15:
            v = "%d" % (25 + r % 6 * 10)
        elif k == 16:
            v = "172.8"
        elif k == 17:
            v = "25"
        elif k == 18:
            v = "ALEXA Mini LF"
        else:
            v = timecode(start + 12)
        if c >= 20 and k in (0, 8):
            v = v.lower()
        cells.append(v)
    return cells


def write_rows(out, rows, columns, end):
    """The rows, tab-separated, each ending in `end`, a block at a time."""
    block = []
    for r in range(rows):
        block.append("\t".join(row_cells(r, columns)))
        if len(block) == 2000:
            out.write(end.join(block) + end)
            block = []
    if block:
        out.write(end.join(block) + end)


def write_ale(path, rows, columns):
    with open(path, "w", encoding="cp1255", newline="") as out:
        out.write("Heading\rFIELD_DELIM\tTABS\rVIDEO_FORMAT\t1080\rAUDIO_FORMAT\t48khz\r\n"
                  "FPS\t25\r\rColumn\r")
        out.write("\t".join(column_names(columns)) + "\r\rData\r")
        write_rows(out, rows, columns, "\r")


def column_letter(c):
    s = ""
    c += 1
    while c:
        c, rem = divmod(c - 1, 26)
        s = chr(65 + rem) + s
    return s


def write_xlsx(path, rows, columns):
    """A workbook as spreadsheet programs write it: shared strings for text,
    numbers as numbers, a reference on every cell."""
    strings = {}
    order = []

    def sst(text):
        i = strings.get(text)
        if i is None:
            i = strings[text] = len(order)
            order.append(text)
        return i

    letters = [column_letter(c) for c in range(columns)]
    parts = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<sheetData>']
    for r, cells in enumerate([column_names(columns)] + [row_cells(i, columns) for i in range(rows)]):
        line = ['<row r="%d">' % (r + 1)]
        for c, v in enumerate(cells):
            if v == "":
                continue
            ref = "%s%d" % (letters[c], r + 1)
            if r > 0 and re.fullmatch(r"[1-9][0-9]{0,5}", v):
                line.append('<c r="%s"><v>%s</v></c>' % (ref, v))
            else:
                line.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, sst(v)))
        line.append("</row>")
        parts.append("".join(line))
    parts.append("</sheetData></worksheet>")
    shared = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
              'count="%d" uniqueCount="%d">' % (len(order), len(order))]
    shared.extend("<si><t>%s</t></si>" % escape(s) for s in order)
    shared.append("</sst>")
    ns = "http://schemas.openxmlformats.org/"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="%spackage/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>'
                   '</Types>' % ns)
        z.writestr("_rels/.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % (ns, ns))
        z.writestr("xl/workbook.xml",
                   '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="%sspreadsheetml/2006/main" '
                   'xmlns:r="%sofficeDocument/2006/relationships"><sheets>'
                   '<sheet name="Log" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, ns))
        z.writestr("xl/_rels/workbook.xml.rels",
                   '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="%sofficeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>'
                   '</Relationships>' % (ns, ns, ns))
        z.writestr("xl/worksheets/sheet1.xml", "".join(parts))
        z.writestr("xl/sharedStrings.xml", "".join(shared))


def write_plain(path, rows, columns):
    """The same table as the ALE, as the peers of the conversion are given it:
    the names line and the rows, tab-separated, UTF-8, LF."""
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("\t".join(column_names(columns)) + "\n")
        write_rows(out, rows, columns, "\n")


# ---------------------------------------------------------------------------
# Peers: what a user would script instead. Run as child processes of their own.

PYTHON_CSV_JSON = r'''
import csv, json, sys
# The log as Python's csv module reads tab-separated text, dumped as the same
# JSON document Rowmend's dump prints.
with open(sys.argv[1], encoding="cp1255", newline="") as f:
    rows = list(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE))
header = []
i = 0
while i < len(rows):
    header.append("\t".join(rows[i]))
    i += 1
    if header[-1] == "Column":
        break
keys = rows[i]
i += 1
while i < len(rows) and rows[i] != ["Data"]:
    i += 1
data = [r for r in rows[i + 1:] if len(r) >= len(keys)]
body = [[r[c] for r in data] for c in range(len(keys))]
doc = {"header": header, "body": body, "keys": keys}
for c, k in enumerate(keys):
    doc.setdefault(k, body[c])
json.dump(doc, sys.stdout)
'''

PANDAS_CSV = r'''
import csv, sys
import pandas
# The table through pandas' C parser and writer, every column as text.
frame = pandas.read_csv(sys.argv[1], sep="\t", dtype=str, keep_default_na=False,
                        quoting=csv.QUOTE_NONE, engine="c")
frame.to_csv(sys.argv[2], index=False)
'''

# DuckDB's CSV reader and writer on two threads, every column as text. The
# paths are the script's own, quoted as SQL string literals all the same.
DUCKDB_CSV = r'''
import { DuckDBInstance } from '@duckdb/node-api';
const [input, output] = process.argv.slice(2);
const literal = (s) => "'" + s.replaceAll("'", "''") + "'";
const instance = await DuckDBInstance.create(':memory:', { threads: '2' });
const connection = await instance.connect();
await connection.run(`COPY (SELECT * FROM read_csv(${literal(input)}, delim='\t', ` +
    `header=true, all_varchar=true, quote='', escape='')) TO ${literal(output)} ` +
    `(HEADER, DELIMITER ',')`);
'''

OPENPYXL_JSON = r'''
import json, sys
import openpyxl
# The first worksheet read with openpyxl in read-only mode, dumped as JSON.
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
ws = wb.worksheets[0]
rows = [["" if v is None else str(v) for v in row] for row in ws.iter_rows(values_only=True)]
keys = rows[0]
body = [[r[c] if c < len(r) else "" for r in rows[1:]] for c in range(len(keys))]
doc = {"header": [], "body": body, "keys": keys}
for c, k in enumerate(keys):
    doc.setdefault(k, body[c])
json.dump(doc, sys.stdout)
'''


# The day's fixes of the recipe row: ten operations on the generated log's
# columns, each of another kind of work.
DAY_FIXES = ["--remove-path-and-extension", "Source File",
             "--concat", "Name", "Tape", "_", "Scene", "-", "Take", "",
             "--tracks", "V,A1,A2",
             "--timecode", "Start", "Start", "add", "00:00:00:01", "--rate", "25",
             "--timecode", "End", "End", "add", "00:00:00:01", "--rate", "25",
             "--case", "Comments", "upper",
             "--replace", "Lens", "Zeiss ", "",
             "--add-column", "Day",
             "--set-text", "Day", "Day 01",
             "--sort", "Name"]


# ---------------------------------------------------------------------------
# Measuring


def run_once(argv, stdout=subprocess.DEVNULL, env=None):
    """Runs one process; returns (wall s, cpu s, peak MB, exit status, output).
    CPU time and peak memory come from /usr/bin/time, a small process of its
    own: a child forked straight from this one would count this script's
    memory as its own peak."""
    out_file = None
    if stdout == "capture":
        out_file = tempfile.TemporaryFile()
        stdout = out_file
    with tempfile.NamedTemporaryFile("r") as report:
        t0 = time.perf_counter()
        proc = subprocess.run(["/usr/bin/time", "-q", "-f", "%U %S %M", "-o", report.name] + argv,
                              stdout=stdout, stderr=subprocess.DEVNULL, env=env)
        wall = time.perf_counter() - t0
        fields = report.read().split()
    user, system, peak_kib = float(fields[-3]), float(fields[-2]), float(fields[-1])
    text = ""
    if out_file:
        out_file.seek(0)
        text = out_file.read().decode("utf-8", "replace")
    return wall, user + system, peak_kib / 1024.0, proc.returncode, text


def med(values):
    return statistics.median(values) if values else float("nan")


def pair(runs, a, b):
    """A and B in turn; medians of each and of the ratio B/A pair by pair."""
    got = {"a": [], "b": []}
    for _ in range(runs):
        got["a"].append(run_once(a))
        got["b"].append(run_once(b))
    for side, argv in (("a", a), ("b", b)):
        bad = [r[3] for r in got[side] if r[3] != 0]
        if bad:
            sys.exit("error: %s exited with %s" % (" ".join(argv), bad))
    ra, rb = got["a"], got["b"]
    return {
        "wall": med([r[0] for r in ra]), "cpu": med([r[1] for r in ra]),
        "peak": med([r[2] for r in ra]),
        "peer_wall": med([r[0] for r in rb]), "peer_cpu": med([r[1] for r in rb]),
        "peer_peak": med([r[2] for r in rb]),
        "ratio_wall": med([y[0] / x[0] for x, y in zip(ra, rb)]),
        "ratio_cpu": med([y[1] / max(x[1], 1e-6) for x, y in zip(ra, rb)]),
        "spread": (min(r[0] for r in ra), max(r[0] for r in ra)),
    }


STEP = re.compile(r"^(?P<name>.+?)\s+(?P<ms>[0-9.]+) ms(?:\s+peak\s+(?P<peak>[0-9]+) MB)?\s*$")


def steps_of(text):
    """The 'name  N ms  peak M MB' lines a benchmark program prints."""
    out = {}
    for line in text.splitlines():
        m = STEP.match(line)
        if m:
            out[m.group("name")] = (float(m.group("ms")), m.group("peak") and int(m.group("peak")))
    return out


def repeated_steps(argv, runs, env=None):
    """Runs a benchmark program several times; per step the median time and the
    median of the peak memory the process had reached by its end."""
    per = {}
    extra = {}
    order = []
    for _ in range(runs):
        wall, cpu, peak, status, text = run_once(argv, stdout="capture", env=env)
        if status != 0:
            sys.exit("error: %s exited with %d:\n%s" % (" ".join(argv), status, text))
        for name, (ms, pk) in steps_of(text).items():
            if name not in per:
                per[name] = []
                order.append(name)
            per[name].append((ms, pk))
        for line in text.splitlines():
            m = re.match(r"^document cells: ([0-9.]+) MB", line)
            if m:
                extra.setdefault("cells", []).append(float(m.group(1)))
    table = [(n, med([x[0] for x in per[n]]),
              med([x[1] for x in per[n] if x[1] is not None]) if any(x[1] for x in per[n]) else None)
             for n in order]
    return table, {k: med(v) for k, v in extra.items()}


# ---------------------------------------------------------------------------


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rows", type=int, default=100000)
    ap.add_argument("--columns", type=int, default=60)
    ap.add_argument("--xlsx-rows", type=int, default=20000)
    ap.add_argument("--data", default=None, help="folder for the generated logs (kept)")
    ap.add_argument("--duckdb", default="", help="folder DuckDB's Node.js package is installed in")
    ap.add_argument("--big-rows", type=int, default=1000000,
                    help="rows of the big log whose streamed convert's memory is measured (0: none)")
    args = ap.parse_args()

    cli = os.path.join(args.build, "cli", "rowmend-cli")
    data = args.data or os.path.join(args.build, "compare-data")
    os.makedirs(data, exist_ok=True)
    ale = os.path.join(data, "log_%dx%d.ale" % (args.rows, args.columns))
    xlsx = os.path.join(data, "log_%dx%d.xlsx" % (args.xlsx_rows, args.columns))
    if not os.path.exists(ale):
        write_ale(ale + ".part", args.rows, args.columns)
        os.replace(ale + ".part", ale)
    if not os.path.exists(xlsx):
        write_xlsx(xlsx + ".part", args.xlsx_rows, args.columns)
        os.replace(xlsx + ".part", xlsx)
    print("machine: %d cores; medians of %d runs each; peak = peak resident memory of the process"
          % (os.cpu_count(), args.runs))
    print("ALE:  %s (%.1f MB, %d x %d, cp1255)" % (ale, os.path.getsize(ale) / 1e6, args.rows,
                                                   args.columns))
    print("XLSX: %s (%.1f MB, %d x %d)" % (xlsx, os.path.getsize(xlsx) / 1e6, args.xlsx_rows,
                                           args.columns))
    sys.stdout.flush()

    py = "/usr/bin/python3"
    two = ["taskset", "-c", "0,1"]
    plain = os.path.join(data, "log_%dx%d.tsv" % (args.rows, args.columns))
    if not os.path.exists(plain):
        write_plain(plain + ".part", args.rows, args.columns)
        os.replace(plain + ".part", plain)
    out = os.path.join(data, "converted")
    convert = two + [cli, "convert", ale, out + ".csv"]
    peers = [("cat (the copy)", two + ["sh", "-c", 'exec cat "$0" > "$1"', ale, out + ".copy"])]
    if args.duckdb:
        script = os.path.join(args.duckdb, "convert.mjs")
        with open(script, "w") as f:
            f.write(DUCKDB_CSV)
        peers.append(("DuckDB, 2 threads", two + ["node", script, plain, out + ".duckdb.csv"]))
    peers.append(("pandas", two + [py, "-c", PANDAS_CSV, plain, out + ".pandas.csv"]))
    conversions = [(label, pair(args.runs, convert, argv)) for label, argv in peers]
    big_peak = None
    if args.big_rows:
        big = os.path.join(data, "log_%dx%d.ale" % (args.big_rows, args.columns))
        if not os.path.exists(big):
            write_ale(big + ".part", args.big_rows, args.columns)
            os.replace(big + ".part", big)
        wall, cpu, big_peak, status, _ = run_once(two + [cli, "convert", big, out + ".big.csv"])
        if status != 0:
            sys.exit("error: the convert of %s exited with %d" % (big, status))
        big_size = os.path.getsize(big) / 1e6
        os.remove(out + ".big.csv")
    dump = pair(args.runs, [cli, "dump", ale, "--encoding", "cp1255"],
                [py, "-c", PYTHON_CSV_JSON, ale])
    xdump = pair(args.runs, [cli, "dump", xlsx], [py, "-c", OPENPYXL_JSON, xlsx])

    # A day's fixes: ten operations on the command line, which saves them as
    # a recipe, against that recipe replayed; both must write the same bytes.
    recipe = os.path.join(data, "day_fixes.json")
    by_hand = os.path.join(data, "fixed_by_command_line.ale")
    by_recipe = os.path.join(data, "fixed_by_recipe.ale")
    subprocess.run([cli, "apply", ale, by_hand] + DAY_FIXES + ["--save-recipe", recipe],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The two do the same work but for reading 2 KB of JSON, so their ratio
    # is the machine's noise: more pairs than the other rows.
    replay = pair(max(args.runs, 7), [cli, "apply", ale, by_recipe, "--recipe", recipe],
                  [cli, "apply", ale, by_hand] + DAY_FIXES)
    with open(by_hand, "rb") as a, open(by_recipe, "rb") as b:
        same_bytes = a.read() == b.read()

    print()
    print("%-34s %9s %9s %9s %9s %9s %9s %8s" % ("step", "rowmend", "cpu", "peak",
                                                 "peer", "peer cpu", "peer pk", "ratio"))
    for label, r, peer in (("dump %d x %d ALE" % (args.rows, args.columns), dump,
                            "python csv+json"),
                           ("dump %d x %d XLSX" % (args.xlsx_rows, args.columns), xdump,
                            "openpyxl r/o"),
                           ("apply --recipe, 10 steps", replay, "the 10 on the command line")):
        print("%-34s %8.2fs %8.2fs %7.0fMB %8.2fs %8.2fs %7.0fMB %7.1fx  (%s; wall %.2f-%.2f s)"
              % (label, r["wall"], r["cpu"], r["peak"], r["peer_wall"], r["peer_cpu"],
                 r["peer_peak"], r["ratio_wall"], peer, r["spread"][0], r["spread"][1]))
    print("  ratio = peer / rowmend, wall time, pair by pair; on CPU time: ALE %.1fx, XLSX %.1fx"
          % (dump["ratio_cpu"], xdump["ratio_cpu"]))
    print("  the recipe and its command line write %s" %
          ("the same bytes" if same_bytes else "DIFFERENT bytes"))

    print()
    print("convert %d x %d ALE to CSV on two cores (taskset -c 0,1); the peers get the same"
          % (args.rows, args.columns))
    print("table tab-separated, UTF-8, LF, names first (%s, %.1f MB); cat copies the ALE"
          % (plain, os.path.getsize(plain) / 1e6))
    for label, r in conversions:
        print("  %-22s rowmend %6.3fs %4.0fMB   peer %6.3fs %5.0fMB   peer/rowmend %5.1fx"
              "  (rowmend wall %.3f-%.3f s)"
              % (label, r["wall"], r["peak"], r["peer_wall"], r["peer_peak"], r["ratio_wall"],
                 r["spread"][0], r["spread"][1]))
    if big_peak is not None:
        print("  streamed convert of a %d x %d ALE (%.0f MB): %.2f s, peak %.0f MB"
              % (args.big_rows, args.columns, big_size, wall, big_peak))
    if not args.duckdb:
        print("  (DuckDB left out: its package could not be installed)")

    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    window, extra = repeated_steps([os.path.join(args.build, "bench", "bench_open"), ale],
                                   args.runs, env)
    print()
    print("the window, offscreen, on the same ALE (peak: the process's peak by the end of the step)")
    for name, ms, pk in window:
        print("  %-40s %8.0f ms   peak %5s MB" % (name, ms, "%.0f" % pk if pk is not None else "-"))
    if "cells" in extra:
        print("  document cells (arenas + spans): %.1f MB" % extra["cells"])

    commands, _ = repeated_steps([os.path.join(args.build, "bench", "bench_commands"),
                                  str(args.rows), str(args.columns)], 1)
    print()
    print("column commands on a %d x %d log (best of 3 inside one process; peak of the process)"
          % (args.rows, args.columns))
    for name, ms, pk in commands:
        print("  %-40s %8.1f ms   peak %5s MB" % (name, ms, "%.0f" % pk if pk is not None else "-"))

    wall, cpu, peak, status, text = run_once([os.path.join(args.build, "bench", "bench_merge")],
                                             stdout="capture")
    print()
    print("append and merges (bench_merge; process peak %.0f MB)" % peak)
    for line in text.splitlines():
        print("  " + line)
    # The medians of the largest logs, by operation: the merges on text with
    # their match options against the exact one, measured in the same run.
    merge_ms = {}
    for line in text.splitlines():
        m = re.match(r"^(\d+) x \d+\s+(.+?)\s+([0-9.]+)\s+\S+\s+\S+\s+\d+\s*$", line)
        if m and int(m.group(1)) == 100000:
            merge_ms[m.group(2)] = float(m.group(3))

    def step_ms(prefix):
        for name, ms, pk in window:
            if name.startswith(prefix):
                return ms, pk
        return float("nan"), None

    open_ms, _ = step_ms("open")
    undo_ms, _ = step_ms("undo (")
    redo_ms, redo_peak = step_ms("redo")
    ale_ms, _ = step_ms("save ALE")
    csv_ms, _ = step_ms("save CSV")
    read_ms, _ = step_ms("read alone")
    check_ms, _ = step_ms("check log")
    ten_ms, _ = step_ms("ten commands")
    recipe_ms, _ = step_ms("recipe of the ten")
    peak_after = max((pk or 0) for name, ms, pk in window
                     if name.startswith("redo") or name.startswith("undo ("))
    goals = [
        ("open in the window <= 0.3 s", open_ms <= 300, "%.0f ms" % open_ms),
        ("dump ALE >= 20x Python csv+json (<= 0.6 s)",
         dump["ratio_wall"] >= 20 and dump["wall"] <= 0.6,
         "%.1fx, %.2f s" % (dump["ratio_wall"], dump["wall"])),
        ("undo <= 0.5 s", undo_ms <= 500, "%.0f ms" % undo_ms),
        ("redo <= 0.5 s", redo_ms <= 500, "%.0f ms" % redo_ms),
        ("save ALE (cp1255) <= 0.3 s", ale_ms <= 300, "%.0f ms" % ale_ms),
        ("save CSV <= 0.3 s", csv_ms <= 300, "%.0f ms" % csv_ms),
        ("check log < read alone (same run)", check_ms < read_ms,
         "%.0f ms against %.0f ms" % (check_ms, read_ms)),
        ("window peak after undo/redo <= 400 MB", peak_after <= 400, "%.0f MB" % peak_after),
        ("dump XLSX >= 30x openpyxl (CPU time)", xdump["ratio_cpu"] >= 30,
         "%.1fx CPU, %.1fx wall" % (xdump["ratio_cpu"], xdump["ratio_wall"])),
        # Within the noise of two runs of one program on one file.
        ("apply --recipe <= its 10 operations (+10%)",
         replay["ratio_wall"] >= 1 / 1.10 and same_bytes,
         "%.2f s against %.2f s, %s" % (replay["wall"], replay["peer_wall"],
                                       "same bytes" if same_bytes else "DIFFERENT bytes")),
        ("window: recipe <= its 10 commands one by one", recipe_ms <= ten_ms,
         "%.0f ms against %.0f ms" % (recipe_ms, ten_ms)),
    ]
    if "cells" in extra:
        goals.append(("document cells <= 150 MB", extra["cells"] <= 150,
                      "%.1f MB" % extra["cells"]))
    exact = merge_ms.get("merge on text", float("nan"))
    for name in ("text, ignore case", "text, ignore extension", "text, first 11 chars",
                 "text, all options"):
        ms = merge_ms.get(name, float("nan"))
        goals.append(("merge %s <= 2x exact (100k x 100k)" % name, ms <= 2 * exact,
                      "%.0f ms, exact %.0f ms, %.2fx" % (ms, exact, ms / exact)))
    by_label = dict(conversions)
    copy = by_label["cat (the copy)"]
    goals.append(("convert <= 5x the copy (cat)", copy["ratio_wall"] >= 0.2,
                  "%.1fx the copy" % (1 / copy["ratio_wall"])))
    if "DuckDB, 2 threads" in by_label:
        duck = by_label["DuckDB, 2 threads"]
        goals.append(("convert >= 4x DuckDB", duck["ratio_wall"] >= 4, "%.1fx" % duck["ratio_wall"]))
    goals.append(("convert >= 20x pandas", by_label["pandas"]["ratio_wall"] >= 20,
                  "%.1fx" % by_label["pandas"]["ratio_wall"]))
    goals.append(("streamed convert peak <= 32 MB (%d rows)" % args.rows, copy["peak"] <= 32,
                  "%.0f MB" % copy["peak"]))
    if big_peak is not None:
        goals.append(("streamed convert peak <= 32 MB (%d rows)" % args.big_rows, big_peak <= 32,
                      "%.0f MB" % big_peak))
    print()
    print("goals")
    for text, met, figure in goals:
        print("  %-46s %-6s %s" % (text, "met" if met else "MISSED", figure))


if __name__ == "__main__":
    main()
