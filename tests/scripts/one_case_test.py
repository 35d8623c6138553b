"""A GoogleTest case registered to run alone passes only if it ran, passed
and its program ended with status 0: the stand-in programs of
tests/data/one-case-project end in each way that matters, and CTest's verdict
on each is compared with the one expected.
Usage: one_case_test.py CMAKE CTEST SOURCE_DIR WORK_DIR"""

import re
import sys

import ctest_project

EXPECTED = {
    "passes": "Passed",
    "exits-after-passing": "Failed",
    "crashes-after-passing": "Failed",
    "leaks-after-passing": "Failed",
    "ran-no-case": "Failed",
    "fails": "Failed",
    "skipped": "Skipped",
    "skipped-then-exits": "Failed",
}


def main():
    cmake, ctest, source, work = sys.argv[1:5]
    run = ctest_project.run(cmake, ctest, source, "one-case-project", work)
    verdicts = {}
    for line in run.stdout.splitlines():
        found = re.search(r"Test +#\d+: (\S+) \.*(?:\*\*\*)?\s*(Passed|Failed|Skipped|Exception: \w+|\w+)", line)
        if found:
            verdict = found.group(2)
            verdicts[found.group(1)] = "Failed" if verdict.startswith("Exception") else verdict
    wrong = ["%s: %s, expected %s" % (name, verdicts.get(name, "not run"), expected)
             for name, expected in EXPECTED.items() if verdicts.get(name) != expected]
    return ctest_project.verdict(run, wrong, "%d endings" % len(EXPECTED))


if __name__ == "__main__":
    sys.exit(main())
