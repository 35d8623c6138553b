"""The session's patience with its inputs: an input whose effect has not
shown is given again, and a step whose effect never comes fails."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402


class Until(unittest.TestCase):
    def setUp(self):
        self.patience = d.PATIENCE, d.MAX_PATIENCE, d.on_retry
        d.PATIENCE, d.MAX_PATIENCE = 0.05, 0.1
        self.retries = []
        d.on_retry = self.retries.append

    def tearDown(self):
        d.PATIENCE, d.MAX_PATIENCE, d.on_retry = self.patience

    def run_until(self, effect_after, timeout=5.0):
        """Acts until the effect, which shows from the given try on (None:
        never); returns the tries made and the result."""
        tries = []

        def act():
            tries.append(len(tries) + 1)

        def effect():
            return effect_after is not None and len(tries) >= effect_after and "shown"
        return tries, d.until("the effect", act, effect, timeout)

    def test_an_effect_at_once_takes_one_try(self):
        tries, result = self.run_until(1)
        self.assertEqual(([1], "shown"), (tries, result))
        self.assertEqual([], self.retries)

    def test_a_lost_input_is_given_again(self):
        tries, result = self.run_until(3)
        self.assertEqual(([1, 2, 3], "shown"), (tries, result))
        self.assertEqual(2, len(self.retries))
        self.assertIn("the effect has not happened", self.retries[0])

    def test_an_effect_that_never_comes_fails_the_step(self):
        with self.assertRaises(d.Failure) as failure:
            self.run_until(None, timeout=0.5)
        self.assertIn("the effect did not happen after", str(failure.exception))

    def test_a_probe_that_fails_while_the_control_goes_away_is_asked_again(self):
        calls = []

        def effect():
            calls.append(1)
            if len(calls) == 1:
                raise RuntimeError("the control is gone")
            return True
        self.assertTrue(d.until("the effect", lambda: None, effect, 5.0))


if __name__ == "__main__":
    unittest.main()
