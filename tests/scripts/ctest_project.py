"""A small CTest project of tests/data, built on the project's own CMake
functions, configured afresh and run through CTest, and the verdict of a
check of its entries."""

import shutil
import subprocess


def run(cmake, ctest, source, project, work, definitions=(), ctest_arguments=(), environment=None):
    """Configures tests/data/<project> in work with the given -D definitions,
    runs it through CTest and returns the finished run (its output as text)."""
    shutil.rmtree(work, ignore_errors=True)
    subprocess.run([cmake, "-S", source + "/tests/data/" + project, "-B", work,
                    "-DZVN_CMAKE_DIR=" + source + "/cmake"] + ["-D" + definition for definition in definitions],
                   check=True, stdout=subprocess.DEVNULL)
    return subprocess.run([ctest, "--test-dir", work] + list(ctest_arguments), capture_output=True, text=True,
                          env=environment)


def verdict(run, wrong, judged):
    """The exit status of the check: 1 with CTest's output and what was wrong,
    else 0, saying what was judged."""
    if wrong:
        print(run.stdout)
        print("\n".join(wrong))
        return 1
    print("%s judged as expected" % judged)
    return 0
