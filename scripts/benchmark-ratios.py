#!/usr/bin/env python3
"""Prints the table scripts/run-benchmarks.sh ends with, from the programs' JSON results.

Usage: benchmark-ratios.py RESULTS_FOLDER PROGRAM...
RESULTS_FOLDER holds a folder <PROGRAM>/<ROUND> for each round of the program's runs, one process
each: <N>.json (Google Benchmark's JSON output, with aggregates) and <N>.load (the load average when
that process started). A benchmark whose label reads "against <name>" is paired with the benchmark
<name>: its run of the same arguments when there is one, else its only run. A round's ratio is the
benchmark's median time over the alternative's in that round (wall time for a benchmark that asks
for it, else its thread's time); the table gives the median over the rounds of each time and of
the ratios, the ratios' range when there is more than one round, and the load averages the row's
processes started with. An alternative appears only beside the benchmarks measured against it.
"""
import json
import os
import statistics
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


def round_runs(folder):
    """Every run of one round of a program, from the results of all its processes."""
    runs = {}
    processes = [entry[:-len(".json")] for entry in os.listdir(folder) if entry.endswith(".json")]
    for stem in sorted(processes, key=lambda stem: (len(stem), stem)):
        with open(os.path.join(folder, stem + ".load")) as file:
            load = file.read().strip()
        median_runs(os.path.join(folder, stem + ".json"), load, runs)
    return runs


def program_rounds(folder):
    """The runs of each round of one program, in round order; None when none wrote any."""
    if not os.path.isdir(folder):
        return None
    rounds = [entry for entry in os.listdir(folder) if entry.isdigit() and os.path.isdir(os.path.join(folder, entry))]
    found = [round_runs(os.path.join(folder, entry)) for entry in sorted(rounds, key=int)]
    found = [runs for runs in found if runs]
    return found or None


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


def format_loads(loads):
    """The load average of a row's one process, or the range of the first figure over its rounds."""
    if len(loads) == 1:
        return loads[0]
    firsts = sorted(float(load.split()[0]) for load in loads)
    return "%.2f-%.2f over %d rounds" % (firsts[0], firsts[-1], len(loads))


def program_rows(program, rounds):
    names = []
    for runs in rounds:
        names.extend(name for name in runs if name not in names)
    alternatives = {}
    for name in names:
        label = next(runs[name][1] for runs in rounds if name in runs)
        alternatives[name] = next((found for found in (alternative_of(name, label, runs) for runs in rounds if name in runs)
                                   if found is not None), None)
        if label.startswith(AGAINST) and alternatives[name] is None:
            print("benchmark-ratios: %s names %r, which did not run" % (name, label), file=sys.stderr)
    rows = []
    for name in names:
        alternative = alternatives[name]
        if alternative is None and name in alternatives.values():
            continue  # shown beside the benchmark measured against it
        times = [runs[name][0] for runs in rounds if name in runs]
        loads = [runs[name][2] for runs in rounds if name in runs]
        ratio = alternative_time = ""
        if alternative is not None:
            paired = [(runs[name][0], runs[alternative][0]) for runs in rounds if name in runs and alternative in runs]
            if paired:
                ratios = [mine / theirs for mine, theirs in paired]
                ratio = "%.2f" % statistics.median(ratios)
                if len(ratios) > 1:
                    ratio += " (%.2f-%.2f)" % (min(ratios), max(ratios))
                alternative_time = format_time(statistics.median(theirs for _, theirs in paired))
        rows.append((program, name, format_time(statistics.median(times)), alternative or "", alternative_time, ratio,
                     format_loads(loads)))
    return rows


def main(folder, programs):
    rows = []
    for program in programs:
        rounds = program_rounds(os.path.join(folder, program))
        if rounds is None:
            print("benchmark-ratios: %s wrote no results" % program, file=sys.stderr)
            continue
        rows.extend(program_rows(program, rounds))
    header = ("program", "benchmark", "median", "against", "its median", "ratio", "load average")
    widths = [max(len(row[column]) for row in rows + [header]) for column in range(len(header))]
    for row in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print("usage: benchmark-ratios.py RESULTS_FOLDER PROGRAM...", file=sys.stderr)
        sys.exit(2)
    main(sys.argv[1], sys.argv[2:])
