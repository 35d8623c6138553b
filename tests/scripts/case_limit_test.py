"""Every kind of CTest entry of a test suite keeps a time limit per case: a
case that hangs fails once its limit is past, and the entry names it, rather
than running on to CTest's time-out, which names no case (and which the run
of all cases in one process has only for the whole run). The probe program
is registered in tests/data/case-limit-project as a suite registers its
program, with a small scale, and run through CTest; each entry's verdict and
output are read from CTest's JUnit report.
Usage: case_limit_test.py CMAKE CTEST SOURCE_DIR WORK_DIR PROBE"""

import os
import sys
import xml.etree.ElementTree as ElementTree

import ctest_project

# At a scale of 1, a case's limit is its quiet duration, and CTest's time-out
# of an entry of one case comes as much later: time for the probe's start on a
# busy machine (a third of a second on a quiet one).
CASE_SECONDS = 4
ALL_CASES_SECONDS = 10

# Entry: the case it must name as hung, or None where every case passes.
EXPECTED = {
    "CaseLimitProbe.Passes": None,
    "CaseLimitProbe.Hangs": "CaseLimitProbe.Hangs",
    "CaseLimitProbe.HangsAlone": "CaseLimitProbe.HangsAlone",
    "case_limit_probe.AllCasesInOneProcess": "CaseLimitProbe.Hangs",
}


def judge(case, entry):
    if entry is None:
        return "not run"
    status = entry.get("status")
    output = "".join(entry.itertext()).strip()
    ended = "%s after %.1f s" % ("passed" if status == "run" else status, float(entry.get("time", 0)))
    if case is None:
        return None if status == "run" else "%s, expected a pass; it printed:\n%s" % (ended, output)
    hung = "[  HUNG    ] %s did not end within its limit of %d s" % (case, CASE_SECONDS)
    if status != "fail" or hung not in output:
        return "%s, expected a failure that says '%s'; it printed:\n%s" % (ended, hung, output)
    return None


def main():
    cmake, ctest, source, work, probe = sys.argv[1:6]
    report = work + "/report.xml"
    # Only the entries' own limits count.
    environment = {key: value for key, value in os.environ.items() if key != "ZVN_CASE_SECONDS"}
    run = ctest_project.run(cmake, ctest, source, "case-limit-project", work,
                            ["ZVN_HANG_SCALE=1", "CASE_SECONDS=%d" % CASE_SECONDS,
                             "ALL_CASES_SECONDS=%d" % ALL_CASES_SECONDS, "ZVN_CASE_LIMIT_PROBE=" + probe],
                            ["-j", "2", "--output-junit", report], environment)
    entries = {case.get("name"): case for case in ElementTree.parse(report).getroot().iter("testcase")}
    wrong = []
    for name, case in EXPECTED.items():
        why = judge(case, entries.get(name))
        if why is not None:
            wrong.append("%s: %s" % (name, why))
    return ctest_project.verdict(run, wrong, "%d entries" % len(EXPECTED))


if __name__ == "__main__":
    sys.exit(main())
