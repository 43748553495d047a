#!/usr/bin/python3
"""Tables and a bar chart of the decode benchmark's runs.

Reads DIR/{default,huge}-{now,baseline}-FORMAT-REPETITION.json (Google
Benchmark's JSON output, as run-decode-bench writes them), prints one table per
page mode (Mpixel/s of each reader, medians over the repetitions, and the
ratios that matter) and writes DIR/decode.png: one panel per page mode and
picture size, one group of bars per pixel format.
"""
import json
import pathlib
import re
import statistics
import sys

import matplotlib

matplotlib.use("Agg")  # no display needed
import matplotlib.pyplot as plt  # noqa: E402

READERS = ["bmp", "baseline", "base", "floor", "qt", "stb", "gdkpixbuf"]
PAGES = ["default", "huge"]


def results(path):
    """Mpixel/s by case and reader, and bmp::decode's time over the floor's
    and over the older decoder's built in (timed in turns, the "paired" and
    "paired_base" cases) as "t/floor" and "t/base", from one run: the
    medians where it repeated the cases."""
    found = {}
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("error_occurred"):
            continue
        case, reader = b["run_name"].split("/")[:2]
        if "bmp_per_floor" in b:
            found.setdefault(case, {})["t/floor"] = b["bmp_per_floor"]
        elif "bmp_per_base" in b:
            found.setdefault(case, {})["t/base"] = b["bmp_per_base"]
        elif "items_per_second" in b:
            found.setdefault(case, {})[reader] = b["items_per_second"] / 1e6
    return found


def medians(runs):
    """Each case's and reader's median over the runs."""
    values = {}
    for run in runs:
        for case, readers in run.items():
            for reader, value in readers.items():
                values.setdefault(case, {}).setdefault(reader, []).append(value)
    return {case: {reader: statistics.median(v) for reader, v in readers.items()}
            for case, readers in values.items()}


def load(directory):
    """Per page mode, the medians over the runs. Where a baseline ran, its
    runs alternate with ours (the same format and repetition in files of the
    same name), and "bmp/base" is the median of the speed-ups run by run."""
    table = {}
    for pages in PAGES:
        ours = sorted(directory.glob(f"{pages}-now-*.json"))
        now = medians(results(path) for path in ours)
        speedups = {}
        for path in ours:
            base = path.with_name(path.name.replace(f"{pages}-now-", f"{pages}-baseline-", 1))
            if not base.exists():
                continue
            theirs = results(base)
            for case, readers in results(path).items():
                if "bmp" in readers and "bmp" in theirs.get(case, {}):
                    speedups.setdefault(case, []).append(readers["bmp"] / theirs[case]["bmp"])
                    now[case].setdefault("_baselines", []).append(theirs[case]["bmp"])
        for case, values in speedups.items():
            now[case]["baseline"] = statistics.median(now[case].pop("_baselines"))
            now[case]["bmp/base"] = statistics.median(values)
        table[pages] = now
    return table


def times(value):
    return f"{value:.2f}x" if value else "-"


def print_table(pages, cases):
    print(f"\n{pages} pages (Mpixel/s)")
    head = "".join(f"{r:>10}" for r in READERS)
    print(f"{'case':<32}{head}{'bmp/base':>10}{'t/base':>10}{'t/floor':>10}")
    for case in sorted(cases):
        r = cases[case]
        cells = "".join(f"{r[name]:>10.0f}" if name in r else f"{'-':>10}" for name in READERS)
        # Speed-up over the baseline, and bmp's time against the floor's:
        # from the runs in turns where there are some, else from the rates.
        floor = r.get("t/floor") or (r["floor"] / r["bmp"] if "floor" in r and "bmp" in r else None)
        print(f"{case:<32}{cells}{times(r.get('bmp/base')):>10}{times(r.get('t/base')):>10}"
              f"{times(floor):>10}")


def split_case(case):
    """("bitfields16_rgb565", "145_file") from "bitfields16_rgb565_145_file"."""
    m = re.search(r"_(\d+(?:_file)?)$", case)
    return (case[: m.start()], m.group(1)) if m else (case, "")


def chart(table, path):
    sizes = sorted({split_case(c)[1] for cases in table.values() for c in cases},
                   key=lambda s: (not s.startswith("4096"), s))
    fig, axes = plt.subplots(len(PAGES), len(sizes), figsize=(8 * len(sizes), 5 * len(PAGES)),
                             squeeze=False)
    width = 0.8 / len(READERS)
    for row, pages in enumerate(PAGES):
        for col, size in enumerate(sizes):
            ax = axes[row][col]
            cases = sorted(c for c in table[pages] if split_case(c)[1] == size)
            formats = [split_case(c)[0] for c in cases]
            for i, reader in enumerate(READERS):
                values = [table[pages][c].get(reader, 0) for c in cases]
                ax.bar([x + i * width for x in range(len(cases))], values, width, label=reader)
            ax.set_xticks([x + 0.4 - width / 2 for x in range(len(cases))])
            ax.set_xticklabels(formats, rotation=30, ha="right", fontsize=8)
            ax.set_yscale("log")
            ax.set_ylabel("Mpixel/s (log)")
            ax.set_title(f"{size.replace('_file', ', from a file')}, {pages} pages")
            ax.grid(axis="y", which="both", alpha=0.3)
    axes[0][0].legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=100)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: decode_chart.py DIR")
    directory = pathlib.Path(sys.argv[1])
    table = load(directory)
    if not any(table.values()):
        sys.exit(f"decode_chart.py: no results in {directory}")
    for pages in PAGES:
        if table[pages]:
            print_table(pages, table[pages])
    chart(table, directory / "decode.png")
    print(f"\nchart: {directory / 'decode.png'}")


main()
