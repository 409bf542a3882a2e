#!/usr/bin/env python3
"""Counts the test cases of a ctest run by suite (scripts/test).

Reads BUILD/test-suites/*.txt (each suite's executable, name, number of
cases and result file, written when the executables are linked) and each
suite's GoogleTest XML result. Prints the slowest test cases and ends with
"tests: N passed, M failed" (", K skipped" when some were). A suite that left
no result file (it crashed, hung or never ran) counts all its cases as
failed.
"""
import glob
import os
import sys
import xml.etree.ElementTree as ElementTree


def main(build_dir, slowest_count=10):
    passed = failed = skipped = 0
    timings = []
    lost = []
    for manifest in sorted(glob.glob(os.path.join(build_dir, "test-suites", "*.txt"))):
        with open(manifest, encoding="utf-8") as lines:
            for line in lines:
                fields = line.rstrip("\n").split("\t")
                if len(fields) != 4:
                    continue
                target, suite, count, result_file = fields[0], fields[1], int(fields[2]), fields[3]
                try:
                    cases = ElementTree.parse(result_file).getroot().iter("testcase")
                except (OSError, ElementTree.ParseError):
                    failed += count
                    lost.append(f"{target}:{suite}")
                    continue
                seen = 0
                for case in cases:
                    if case.get("status") != "run":
                        continue
                    seen += 1
                    name = f"{case.get('classname')}.{case.get('name')}"
                    timings.append((float(case.get("time", "0")), name))
                    if case.find("failure") is not None or case.find("error") is not None:
                        failed += 1
                    elif case.get("result") == "skipped" or case.find("skipped") is not None:
                        skipped += 1
                    else:
                        passed += 1
                # Cases the process never reached (it stopped part-way) failed.
                if seen < count:
                    failed += count - seen
                    lost.append(f"{target}:{suite} ({count - seen} of {count} cases without a result)")
    timings.sort(reverse=True)
    print(f"== The {slowest_count} slowest test cases")
    for seconds, name in timings[:slowest_count]:
        print(f"  {seconds:7.1f} s  {name}")
    if lost:
        print("== Suites without a full result")
        for name in lost:
            print(f"  {name}")
    line = f"tests: {passed} passed, {failed} failed"
    if skipped:
        line += f", {skipped} skipped"
    print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
