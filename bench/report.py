#!/usr/bin/env python3
"""Prints the benchmark tables from Google Benchmark's JSON.

    report.py RESULTS.json [REUSED-HEAP.json] [--memory MEMORY.json]

The first table: each row a routine on an input, its throughput in MB/s of
input (10^6 bytes a second), the baseline measured in the same run and the
ratio of the two throughputs (routine / baseline: above 1 the routine is
faster), then the goal for that pair and whether the run reaches it.

The second: the whole search command in each kind on each selection, its
time per call, that time as a multiple of the same kind's on the 4 KiB
selection, the goal for it and whether the run reaches it; then, from the
heap profile's MEMORY.json (kestrova_bench_memory --json), the command's
peak heap, its goal and whether the profile reaches it.

`make bench` makes the first results file with every large block fresh from
the system ("fresh pages") and the second with the allocator keeping freed
memory ("reused heap"); the second adds columns to both tables. With
repetitions, the fastest repetition of each benchmark is used.
Nothing here fails on a time or a size: the tables are for reading.
"""

import argparse
import json
import sys

# (routine, baseline or None, goals). A goal is ("x", k): at least k times the
# baseline's throughput; ("time", k): at most k times the baseline's time;
# ("MB/s", v): at least v MB/s.
# At the size a search converts (4 KiB), each routine at least as fast as
# the library routine that does the same job; what counts beyond that is the
# whole command's time (below).
ROWS = [
    ("SjisToEuc/japanese", "iconv_CP932_to_EUC-JP-MS/japanese", [("x", 1)]),
    ("SjisToEuc/japanese", "iconv_CP932_to_EUC-JP/japanese", [("x", 1)]),
    ("SjisToJis/japanese", "iconv_CP932_to_ISO-2022-JP-3/japanese", [("x", 1)]),
    ("Utf16ToUtf8/japanese", "iconv_UTF-16LE_to_UTF-8/japanese", [("x", 1)]),
    ("Utf16ToUtf8Portable/japanese", "iconv_UTF-16LE_to_UTF-8/japanese", [("x", 1)]),
    ("PercentEncode/japanese", "curl_easy_escape/japanese", [("x", 1)]),
    ("SjisToEuc/ascii", "iconv_CP932_to_EUC-JP-MS/ascii", [("x", 1)]),
    ("SjisToEuc/ascii", "iconv_CP932_to_EUC-JP/ascii", [("x", 1)]),
    ("SjisToJis/ascii", "iconv_CP932_to_ISO-2022-JP-3/ascii", [("x", 1)]),
    ("Utf16ToUtf8/ascii", "iconv_UTF-16LE_to_UTF-8/ascii", [("x", 1)]),
    ("Utf16ToUtf8Portable/ascii", "iconv_UTF-16LE_to_UTF-8/ascii", [("x", 1)]),
    ("PercentEncode/ascii", "curl_easy_escape/ascii", [("x", 1)]),
]
# The settings reader as the search uses it (decode, parse, three lookups)
# against inih on each settings file: at least as fast.
for settings in ("settings", "settings-utf8", "settings-utf8bom", "settings-utf16", "settings-sjis"):
    ROWS.append((f"TMemIniFile/{settings}", f"inih_ini_parse_string/{settings}", [("x", 1)]))

# The whole command: SearchCommand/<kind>/<selection>. The goals: every
# selection in at most 1 ms a call, far below what a person notices; the
# 64 MiB selection in at most 1.5 times the time of the 4 KiB one (the
# command reads only the beginning that the URL holds); and a peak heap of at
# most the heap profile's goal_bytes (64 KiB) at each of the three sizes.
COMMAND_KINDS = ("SJIS", "JIS", "EUC", "UTF8")
COMMAND_TEXTS = ("query50", "japanese4KiB", "japanese1MiB", "japanese64MiB")
TIME_BASE = "japanese4KiB"
TIME_GOALS = {"japanese64MiB": 1.5}
CALL_GOAL_US = 1000
HEAP_TEXTS = ("japanese4KiB", "japanese1MiB", "japanese64MiB")

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    """Throughput in MB/s and seconds per iteration by benchmark name, and the context.

    With repetitions, the fastest repetition counts: the machine may be
    shared, and the least disturbed run is the best estimate of the
    routine's own speed. Routine and baseline are treated alike. A
    benchmark measured in time only (the whole command) has no throughput.
    """
    with open(path, encoding="utf-8") as results_file:
        data = json.load(results_file)
    speeds, times, medians = {}, {}, {}
    for benchmark in data.get("benchmarks", []):
        name = benchmark.get("run_name", benchmark["name"])
        if name.endswith("/real_time"):
            name = name[: -len("/real_time")]
        if benchmark.get("error_occurred"):
            speeds.setdefault(name, None)
            continue
        speed = benchmark["bytes_per_second"] / 1e6 if "bytes_per_second" in benchmark else None
        seconds = benchmark["real_time"] * SECONDS[benchmark["time_unit"]]
        if benchmark.get("run_type") == "aggregate":
            if benchmark.get("aggregate_name") == "median":
                medians[name] = (speed, seconds)
            continue
        if name not in times or seconds < times[name]:
            speeds[name] = speed
            times[name] = seconds
    # Results that hold only aggregates: use the medians.
    for name, (speed, seconds) in medians.items():
        if name not in times:
            speeds[name] = speed
            times[name] = seconds
    return speeds, times, data.get("context", {})


def goal_text(goal):
    kind, value = goal
    if kind == "x":
        return f">={value:g}x"
    if kind == "time":
        return f"time <={value:g}x"
    return f">={value:g} MB/s"


def goal_met(goal, speed, ratio):
    kind, value = goal
    if kind == "x":
        return ratio is not None and ratio >= value
    if kind == "time":
        return ratio is not None and 1 / ratio <= value
    return speed is not None and speed >= value


def cell(value, fmt):
    return "-" if value is None else format(value, fmt)


def print_table(table, numeric):
    """Prints rows of text in columns; the columns in numeric right-aligned."""
    widths = [max(len(row[column]) for row in table) for column in range(len(table[0]))]
    for number, row in enumerate(table):
        print("  ".join(value.rjust(widths[column]) if column in numeric else
                        value.ljust(widths[column]) for column, value in enumerate(row)).rstrip())
        if number == 0:
            print("  ".join("-" * width for width in widths))


def throughput_table(runs):
    header = ["routine/input", "MB/s", "baseline", "MB/s", "ratio", "goal", "fresh pages"]
    if len(runs) > 1:
        header += ["MB/s reused heap", "ratio", "reused heap"]
    table = [header]
    for routine, baseline, goals in ROWS:
        row = []
        for index, (speeds, _, _) in enumerate(runs):
            speed = speeds.get(routine)
            base = speeds.get(baseline) if baseline else None
            ratio = speed / base if speed and base else None
            if speed is None or (baseline and ratio is None and
                                 any(goal[0] != "MB/s" for goal in goals)):
                status = "-" if goals else ""
            else:
                status = ", ".join("met" if goal_met(goal, speed, ratio) else "MISSED"
                                   for goal in goals)
            if index == 0:
                row = [routine, cell(speed, ".0f"), baseline or "", cell(base, ".0f"), cell(ratio, ".2f"),
                       ", ".join(goal_text(goal) for goal in goals), status]
            else:
                row += [cell(speed, ".0f"), cell(ratio, ".2f"), status]
        if row[1] == "-" and (len(runs) == 1 or row[7] == "-"):
            continue  # not in this run (a filter left it out)
        table.append(row)
    return table


def command_table(runs, memory):
    """The whole command's rows: time per call against the 4 KiB selection's, and the peak heap."""
    header = ["command/selection", "us/call", f"x {TIME_BASE}", "goal", "fresh pages"]
    if len(runs) > 1:
        header += ["us/call reused heap", f"x {TIME_BASE}", "reused heap"]
    header += ["peak heap", "goal", "heap"]
    peaks = memory.get("peaks", {}) if memory else {}
    goal_bytes = memory.get("goal_bytes") if memory else None
    table = [header]
    for kind in COMMAND_KINDS:
        for text in COMMAND_TEXTS:
            name = f"SearchCommand/{kind}/{text}"
            row = [f"{kind}/{text}"]
            limit = TIME_GOALS.get(text)
            for index, (_, times, _) in enumerate(runs):
                seconds = times.get(name)
                base = times.get(f"SearchCommand/{kind}/{TIME_BASE}")
                ratio = seconds / base if seconds and base else None
                row += [cell(None if seconds is None else seconds * 1e6, ".1f"), cell(ratio, ".2f")]
                if index == 0:
                    row.append(f"<={CALL_GOAL_US} us" + ("" if limit is None else f", time <={limit:g}x"))
                met = ["-" if seconds is None else "met" if seconds * 1e6 <= CALL_GOAL_US else "MISSED"]
                if limit is not None:
                    met.append("-" if ratio is None else "met" if ratio <= limit else "MISSED")
                row.append(", ".join(met))
            peak = peaks.get(name)
            if text in HEAP_TEXTS and goal_bytes:
                row += [cell(peak, ","), f"<={goal_bytes // 1024} KiB",
                        "-" if peak is None else "met" if peak <= goal_bytes else "MISSED"]
            else:
                row += [cell(peak, ","), "", ""]
            if row[1] == "-" and row[-3] == "-":
                continue  # not in this run
            table.append(row)
    return table


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("results", nargs="+", help="RESULTS.json [REUSED-HEAP.json]")
    parser.add_argument("--memory", help="the heap profile's JSON (kestrova_bench_memory --json)")
    args = parser.parse_args(argv[1:])
    runs = [load(path) for path in args.results[:2]]
    memory = None
    if args.memory:
        with open(args.memory, encoding="utf-8") as memory_file:
            memory = json.load(memory_file)
    context = runs[0][2]

    cpu = context.get("cpu", "unknown CPU")
    print(f"CPU: {cpu}, {context.get('num_cpus', '?')} cores at {context.get('mhz_per_cpu', '?')} MHz; "
          f"glibc {context.get('glibc', '?')}, {context.get('compiler', '?')}")
    if "fresh_page_us" in context:
        print(f"First write to a fresh 4 KiB page costs {context['fresh_page_us']} us here "
              f"(a page of fresh heap is {context.get('fresh_page_mbps', '?')} MB/s).")
    print(f"Inputs: japanese {context.get('japanese_bytes', '?')} bytes of code page 932 "
          f"({context.get('japanese_utf16_units', '?')} UTF-16 units), ascii {context.get('ascii_bytes', '?')} bytes; "
          f"settings files in bytes: {context.get('settings_bytes', '?')}.")
    if "selections" in context:
        print(f"Selections of the whole command: {context['selections']}.")
    if "checks" in context:
        print(f"Same output as the baseline: {context['checks']}")
    print()

    table = throughput_table(runs)
    if len(table) > 1:
        print_table(table, {1, 3, 4, 7, 8})
    table = command_table(runs, memory)
    if len(table) > 1:
        print()
        print("The whole search command, time per call and peak heap:")
        reused = len(runs) > 1
        print_table(table, {1, 2, 5, 6, 8} if reused else {1, 2, 5})
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
