"""A GoogleTest case registered to run alone passes only if it ran, passed
and its program ended with status 0: the stand-in programs of
tests/data/one-case-project end in each way that matters, and CTest's verdict
on each is compared with the one expected.
Usage: one_case_test.py CMAKE CTEST SOURCE_DIR WORK_DIR"""

import re
import shutil
import subprocess
import sys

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
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([cmake, "-S", source + "/tests/data/one-case-project", "-B", work,
                    "-DZVN_CMAKE_DIR=" + source + "/cmake"], check=True, stdout=subprocess.DEVNULL)
    run = subprocess.run([ctest, "--test-dir", work], capture_output=True, text=True)
    verdicts = {}
    for line in run.stdout.splitlines():
        found = re.search(r"Test +#\d+: (\S+) \.*(?:\*\*\*)?\s*(Passed|Failed|Skipped|Exception: \w+|\w+)", line)
        if found:
            verdict = found.group(2)
            verdicts[found.group(1)] = "Failed" if verdict.startswith("Exception") else verdict
    wrong = ["%s: %s, expected %s" % (name, verdicts.get(name, "not run"), expected)
             for name, expected in EXPECTED.items() if verdicts.get(name) != expected]
    if wrong:
        print(run.stdout)
        print("\n".join(wrong))
        return 1
    print("%d endings judged as expected" % len(EXPECTED))
    return 0


if __name__ == "__main__":
    sys.exit(main())
