#!/usr/bin/env python3
"""Prints the table scripts/run-benchmarks.sh ends with, from the programs' JSON results.

Usage: benchmark-ratios.py RESULTS_FOLDER PROGRAM...
RESULTS_FOLDER holds a folder <PROGRAM> of the program's runs, one process each: <N>.json (Google
Benchmark's JSON output, with aggregates) and <N>.load (the load average when that process started). A benchmark whose label reads
"against <name>" is paired with the benchmark <name>: its run of the same arguments when there is
one, else its only run. The ratio is the benchmark's median time over the alternative's (wall time
for a benchmark that asks for it, else its thread's time); an alternative appears only beside the
benchmarks measured against it.
"""
import json
import os
import sys

NANOSECONDS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
AGAINST = "against "


def median_runs(path, load, runs):
    """Adds each benchmark's run name to runs as (nanoseconds, label, load), from its median aggregate."""
    with open(path) as file:
        document = json.load(file)
    for run in document.get("benchmarks", []):
        if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
            continue
        name = run.get("run_name", run["name"])
        # A benchmark that asks for wall time (its own threads, workers, files) is compared by it;
        # the rest by the time their thread ran, which a loaded machine disturbs less.
        wall = "/real_time" in name or "/manual_time" in name
        time = run["real_time"] if wall else run["cpu_time"]
        runs[name] = (time * NANOSECONDS[run.get("time_unit", "ns")], run.get("label", ""), load)


def program_runs(folder):
    """Every run of one program, from the results of all its processes; None when none wrote any."""
    runs = {}
    if not os.path.isdir(folder):
        return None
    processes = [entry[:-len(".json")] for entry in os.listdir(folder) if entry.endswith(".json")]
    for stem in sorted(processes, key=lambda stem: (len(stem), stem)):
        with open(os.path.join(folder, stem + ".load")) as file:
            load = file.read().strip()
        median_runs(os.path.join(folder, stem + ".json"), load, runs)
    return runs or None


def base_and_arguments(name):
    cut = name.find("/")
    return (name, "") if cut < 0 else (name[:cut], name[cut:])


def alternative_of(name, label, runs):
    if not label.startswith(AGAINST):
        return None
    alternative = label[len(AGAINST):].strip()
    _, arguments = base_and_arguments(name)
    for candidate in (alternative + arguments, alternative):
        if candidate in runs:
            return candidate
    matches = [run for run in runs if base_and_arguments(run)[0] == alternative]
    return matches[0] if len(matches) == 1 else None


def format_time(nanoseconds):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if nanoseconds >= scale:
            return "%.3g %s" % (nanoseconds / scale, unit)
    return "%.3g ns" % nanoseconds


def main(folder, programs):
    rows = []
    for program in programs:
        runs = program_runs(os.path.join(folder, program))
        if runs is None:
            print("benchmark-ratios: %s wrote no results" % program, file=sys.stderr)
            continue
        alternatives = {name: alternative_of(name, label, runs) for name, (_, label, _) in runs.items()}
        for name, (time, label, load) in runs.items():
            alternative = alternatives[name]
            if label.startswith(AGAINST) and alternative is None:
                print("benchmark-ratios: %s names %r, which did not run" % (name, label), file=sys.stderr)
            if alternative is None and name in alternatives.values():
                continue  # shown beside the benchmark measured against it
            ratio = "%.2f" % (time / runs[alternative][0]) if alternative else ""
            rows.append((program, name, format_time(time), alternative or "",
                         format_time(runs[alternative][0]) if alternative else "", ratio, load))
    header = ("program", "benchmark", "median", "against", "its median", "ratio", "load average")
    widths = [max(len(row[column]) for row in rows + [header]) for column in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print("usage: benchmark-ratios.py RESULTS_FOLDER PROGRAM...", file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2:])
