"""compare-curl.sh's figures and verdicts, fed fixed figures: a figure that
came out at zero or below says it was not measurable and meets no goal, and
curl runs that swing are warned about.
Usage: curl_figures_test.py SOURCE_DIR"""

import os
import subprocess
import sys
import tempfile
import unittest

LIBRARY = None


def shell(command, *arguments):
    run = subprocess.run(["sh", "-c", '. "$0"; ' + command, LIBRARY] + list(arguments),
                         capture_output=True, text=True, check=True)
    return run.stdout, run.stderr


class CurlMargin(unittest.TestCase):
    def margin(self, pages, once, tenfold):
        with tempfile.TemporaryDirectory() as folder:
            files = []
            for name, values in (("once", once), ("tenfold", tenfold)):
                files.append(os.path.join(folder, name))
                with open(files[-1], "w") as f:
                    f.write("".join("%.6f\n" % v for v in values))
            out, _ = shell('curl_margin "$@"', str(pages), *files)
        return out.split()

    def test_cases(self):
        cases = [
            # what, pages, CPU seconds of the three single and tenfold runs, margin in ms, steady
            ("runs that agree", 100, [0.1, 0.1, 0.1], [0.19, 0.19, 0.19], "0.1000", "1"),
            ("a tenfold run cheaper than a single one", 2, [0.012, 0.011, 0.013], [0.002, 0.001, 0.003],
             "-0.5556", "0"),
            ("runs whose margins differ by more than half of it", 100, [0.1, 0.1, 0.1], [0.145, 0.19, 0.235],
             "0.1000", "0"),
            ("runs whose margins differ by less than half of it", 100, [0.1, 0.1, 0.1], [0.17, 0.19, 0.21],
             "0.1000", "1"),
            ("one run's margin at zero", 100, [0.1, 0.1, 0.1], [0.1, 0.25, 0.25], "0.1111", "0"),
        ]
        for what, pages, once, tenfold, margin, steady in cases:
            with self.subTest(what):
                figures = self.margin(pages, once, tenfold)
                self.assertEqual(figures[2:], [margin, steady])


class Verdicts(unittest.TestCase):
    def verdict(self, line):
        with tempfile.NamedTemporaryFile("w", suffix=".results") as results:
            results.write(line + "\n")
            results.flush()
            out, err = shell('verdicts "$1"', results.name)
        rows = [row for row in out.splitlines() if row.startswith(line.split()[0])]
        self.assertEqual(len(rows), 1, out)
        return rows[0], err

    def test_cases(self):
        cases = [
            # what, results line (case engine curl kind goal steady), shown in the row, verdict, warning
            ("a ratio within its goal", "small 0.15 0.1 ratio 2 1", "1.5x", "met", ""),
            ("a ratio over its goal", "xpath 0.5 0.1 ratio 3 1", "5.0x", "MISSED", ""),
            ("curl's cost below zero", "small 0.15 -0.61 ratio 2 0", "not measurable", "NOT MEASURED",
             "marginal cost came out at -0.61 ms"),
            ("curl's cost at zero", "small 0.15 0.0000 ratio 2 1", "not measurable", "NOT MEASURED",
             "marginal cost came out at 0.0000 ms"),
            ("no engine figure", "small 0 0.1 ratio 2 1", "not measurable", "NOT MEASURED", ""),
            ("a time goal needs no curl figure", "changed 8 -0.2 ms 12 0", "not measurable", "met",
             "marginal cost came out"),
            ("a time over its goal", "changed 14 0.2 ms 12 1", "70.0x", "MISSED", ""),
            ("unsteady curl runs", "small 0.15 0.1 ratio 2 0", "1.5x", "met (curl unsteady)",
             "differ by more than half"),
        ]
        for what, line, shown, verdict, warning in cases:
            with self.subTest(what):
                row, err = self.verdict(line)
                self.assertIn(shown, row)
                self.assertTrue(row.endswith(" " + verdict), row)
                if warning:
                    self.assertIn(warning, err)
                else:
                    self.assertEqual("", err)


if __name__ == "__main__":
    LIBRARY = os.path.join(sys.argv.pop(1), "bench", "peer", "curl-figures.sh")
    unittest.main()
