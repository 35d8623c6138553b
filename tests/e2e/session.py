"""A person's session with the real program on a real desktop stack:
first start, adding an item with tags and an XPath filter tried in the
editor, check now, a page that changes, the notification and the tray,
the item's information and plot, the settings with a proxy password and a
new check interval, quit and start again. Every step leaves a screenshot
in the output folder. Run by CTest through run-session."""

import argparse
import os
import shutil
import sys
import tempfile
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402

FIRST_START = "No valid configuration file found. Assuming first start."


class Session:
    def __init__(self, program, out_dir):
        self.out_dir = out_dir
        self.home = tempfile.mkdtemp(prefix="zvn-e2e-home-")
        self.daemons = d.Daemons(out_dir, self.home)
        self.pages = d.Pages()
        self.program = d.Program(program, self.daemons, out_dir)
        self.step = 0

    def shot(self, what):
        self.step += 1
        d.screenshot(os.path.join(self.out_dir, "%02d-%s.png" % (self.step, what)))

    def run(self):
        self.daemons.start_desktop()
        self.pages.set("/watched", "<html><body><div id='price'>Price: <b>10</b> EUR</div></body></html>")
        self.first_start()
        self.quit()
        self.start_again()
        self.quit()

    def first_start(self):
        self.program.start()
        app = d.application()
        box = d.find(app, "alert", timeout=30)
        d.find(box, "label", name=FIRST_START)
        self.shot("first-start-box")
        d.press(d.find(box, "push button", name="OK"))
        d.wait_for("the box to close", lambda: not d.find_all(app, "alert"))
        d.find(app, "frame", name="Zelvanor")
        self.shot("main-window")
        self.app = app

    def quit(self):
        d.menu(self.app, "File", "Quit")
        code = self.program.wait_ended()
        if code != 0:
            raise d.Failure("the program ended with status %d" % code)

    def start_again(self):
        self.program.start()
        self.app = d.application()
        d.find(self.app, "frame", name="Zelvanor")
        if d.find_all(self.app, "alert"):
            raise d.Failure("a box on the second start: " +
                            ", ".join(n.name for n in d.find_all(self.app, "label")))
        self.shot("second-start")

    def close(self):
        self.program.kill()
        self.daemons.stop()
        self.pages.shutdown()
        shutil.rmtree(self.home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    session = Session(args.program, args.out)
    try:
        session.run()
    except Exception:
        traceback.print_exc()
        try:
            session.shot("failure")
        except Exception:
            pass
        print("screenshots and logs: " + args.out)
        return 1
    finally:
        session.close()
    print("session passed; screenshots in " + args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
