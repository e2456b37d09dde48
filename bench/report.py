#!/usr/bin/env python3
"""Prints the benchmark table from Google Benchmark's JSON.

    report.py RESULTS.json [REUSED-HEAP.json]

Each row: a routine on an input, its throughput in MB/s of input (10^6 bytes
a second), the baseline measured in the same run and the ratio of the two
throughputs (routine / baseline: above 1 the routine is faster), then the
goal for that pair and whether the run reaches it. `make bench` makes the
first file with every large block fresh from the system ("fresh pages") and
the second with the allocator keeping freed memory ("reused heap"); the
second adds three columns. With repetitions, the fastest
repetition of each benchmark is used.
Nothing here fails on a time: the table is for reading.
"""

import json
import sys

# (routine, baseline or None, goals). A goal is ("x", k): at least k times the
# baseline's throughput; ("time", k): at most k times the baseline's time;
# ("MB/s", v): at least v MB/s.
ROWS = [
    ("SjisToEuc/japanese", "iconv_CP932_to_EUC-JP-MS/japanese", [("x", 2)]),
    ("SjisToEuc/japanese", "iconv_CP932_to_EUC-JP/japanese", [("x", 10)]),
    ("SjisToJis/japanese", "iconv_CP932_to_ISO-2022-JP-3/japanese", [("x", 10)]),
    ("Utf16ToUtf8/japanese", "iconv_UTF-16LE_to_UTF-8/japanese", [("x", 2), ("MB/s", 1000)]),
    ("Utf16ToUtf8Portable/japanese", "iconv_UTF-16LE_to_UTF-8/japanese", []),
    ("PercentEncode/japanese", "curl_easy_escape/japanese", [("x", 15), ("MB/s", 1000)]),
    ("TMemIniFile/settings", "inih_ini_parse_string/settings", [("x", 1)]),
    ("SjisToEuc/ascii", "iconv_CP932_to_EUC-JP-MS/ascii", [("x", 3)]),
    ("SjisToEuc/ascii", "iconv_CP932_to_EUC-JP/ascii", [("x", 3)]),
    ("SjisToJis/ascii", "iconv_CP932_to_ISO-2022-JP-3/ascii", [("x", 3)]),
    ("Utf16ToUtf8/ascii", "iconv_UTF-16LE_to_UTF-8/ascii", [("x", 3)]),
    ("Utf16ToUtf8Portable/ascii", "iconv_UTF-16LE_to_UTF-8/ascii", []),
    ("PercentEncode/ascii", "curl_easy_escape/ascii", []),
]
# The whole command.
for text in ("query50", "japanese1MiB"):
    for kind in ("SJIS", "JIS", "EUC"):
        ROWS.append((f"SearchCommand/{kind}/{text}", None, []))
    ROWS.append((f"PosixWideToAnsi/{text}", None, []))
for text in ("query50", "japanese1MiB", "japanese16MiB"):
    ROWS.append((f"SearchCommand/UTF8/{text}", None, []))


def load(path):
    """Throughput in MB/s and time per iteration by benchmark name, and the context.

    With repetitions, the fastest repetition counts: the machine may be
    shared, and the least disturbed run is the best estimate of the
    routine's own speed. Routine and baseline are treated alike.
    """
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    speeds, times, medians = {}, {}, {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if name.endswith("/real_time"):
            name = name[: -len("/real_time")]
        if b.get("error_occurred"):
            speeds.setdefault(name, None)
            continue
        if "bytes_per_second" not in b:
            continue
        speed = b["bytes_per_second"] / 1e6
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = (speed, (b["real_time"], b["time_unit"]))
            continue
        if speeds.get(name) is None or speed > speeds[name]:
            speeds[name] = speed
            times[name] = (b["real_time"], b["time_unit"])
    # Results that hold only aggregates: use the medians.
    for name, (speed, time) in medians.items():
        if speeds.get(name) is None:
            speeds[name] = speed
            times[name] = time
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


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    runs = [load(p) for p in argv[1:3]]
    context = runs[0][2]

    cpu = context.get("cpu", "unknown CPU")
    print(f"CPU: {cpu}, {context.get('num_cpus', '?')} cores at {context.get('mhz_per_cpu', '?')} MHz; "
          f"glibc {context.get('glibc', '?')}, {context.get('compiler', '?')}")
    if "fresh_page_us" in context:
        print(f"First write to a fresh 4 KiB page costs {context['fresh_page_us']} us here "
              f"(a page of fresh heap is {context.get('fresh_page_mbps', '?')} MB/s).")
    print(f"Inputs: japanese {context.get('japanese_bytes', '?')} bytes of code page 932 "
          f"({context.get('japanese_utf16_units', '?')} UTF-16 units), ascii {context.get('ascii_bytes', '?')} bytes, "
          f"settings {context.get('settings_bytes', '?')} bytes.")
    if "checks" in context:
        print(f"Same output as the baseline: {context['checks']}")
    print()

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
            if speed is None or (baseline and ratio is None and any(g[0] != "MB/s" for g in goals)):
                status = "-" if goals else ""
            else:
                status = ", ".join("met" if goal_met(g, speed, ratio) else "MISSED" for g in goals)
            if index == 0:
                row = [routine, cell(speed, ".0f"), baseline or "", cell(base, ".0f"), cell(ratio, ".2f"),
                       ", ".join(goal_text(g) for g in goals), status]
            else:
                row += [cell(speed, ".0f"), cell(ratio, ".2f"), status]
        if row[1] == "-" and (len(runs) == 1 or row[7] == "-"):
            continue  # not in this run (a filter left it out)
        table.append(row)

    widths = [max(len(r[i]) for r in table) for i in range(len(header))]
    numeric = {1, 3, 4, 7, 8}
    for n, r in enumerate(table):
        print("  ".join(v.rjust(widths[i]) if i in numeric else v.ljust(widths[i]) for i, v in enumerate(r)).rstrip())
        if n == 0:
            print("  ".join("-" * w for w in widths))

    prefix = "SearchCommand/"
    calls = [(name, t) for name, t in runs[0][1].items() if name.startswith(prefix)]
    if calls:
        print()
        print("SearchCommand per call: " + ", ".join(f"{name[len(prefix):]} {t:.3g} {unit}"
                                                    for name, (t, unit) in sorted(calls)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
