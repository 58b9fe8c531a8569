#!/usr/bin/env python3
"""Release to full-size preview of a 2560x1600 photograph in the panel, in headless Chromium
as the browser test drives it: RELEASES slider releases, the parts of each (printed by the
browser test's timing) and the load, then the median in ms as the last line.

usage: /usr/bin/python3 bench/serve/panel_release.py [KELVANE] [RELEASES]
"""
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "serve"))
from panel_browser_test import time_photograph  # noqa: E402


def load():
    return " ".join(open("/proc/loadavg").read().split()[:3])


def main():
    kelvane = sys.argv[1] if len(sys.argv) > 1 else "build/native/kelvane"
    releases = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    print(f"load before: {load()} on {os.cpu_count()} cores")
    with tempfile.TemporaryDirectory() as work:
        timings = time_photograph(os.path.abspath(kelvane), work, releases)
    print(f"load after: {load()}")
    if not timings:
        sys.exit("no release was timed")
    print(f"median release to full preview (ms): {statistics.median(timings):.1f}")


if __name__ == "__main__":
    main()
