#!/usr/bin/env python3
"""pandas read_csv(dtype=str) on the given files: one line per file with the first run,
the median of the warm runs (seconds, wall clock and CPU) and the peak memory of a
fresh process after and before the read (kB). Prints "missing" when Debian's python3-pandas is not installed."""
import resource
import statistics
import subprocess
import sys
import time

ENCODINGS = {"utf8": "utf-8-sig", "utf16": "utf-16", "sjis": "cp932"}


def read_once(path, encoding):
    import pandas
    start, cpu = time.perf_counter(), time.process_time()
    pandas.read_csv(path, dtype=str, encoding=encoding, header=0)
    return time.perf_counter() - start, time.process_time() - cpu


def main():
    if sys.argv[1] == "--child":
        import pandas  # noqa: F401  (the import is not part of the peak we want)
        before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        wall, cpu = read_once(sys.argv[2], sys.argv[3])
        after = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        print(wall, cpu, before, after)
        return
    try:
        import pandas  # noqa: F401
    except ImportError:
        print("missing")
        return
    runs = int(sys.argv[1])
    for kind_path in sys.argv[2:]:
        kind, path = kind_path.split("=", 1)
        results = []
        for _ in range(runs):
            out = subprocess.run([sys.executable, __file__, "--child", path, ENCODINGS[kind]],
                                 check=True, capture_output=True, text=True).stdout.split()
            results.append((float(out[0]), float(out[1]), int(out[2]), int(out[3])))
        warm = results[1:] if runs > 1 else results
        print(kind, results[0][0], statistics.median(r[0] for r in warm), statistics.median(r[1] for r in warm),
              max(r[3] for r in results), max(r[2] for r in results))


main()
