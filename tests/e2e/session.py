"""A person's session with the real program on a real desktop stack:
first start, adding an item with tags and an XPath filter tried in the
editor, check now, a page that changes, the notification and the tray,
the item's information and plot, the settings with a proxy password and a
new check interval, quit and start again. Every step leaves a screenshot
in the output folder. Run by CTest through run-session."""

import argparse
import csv
import os
import re
import shutil
import sqlite3
import sys
import tempfile
import traceback
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402
from complaints import complaints  # noqa: E402

FIRST_START = "No valid configuration file found. Assuming first start."
PASSWORD = "e2e-proxy-secret-7431"
SETTINGS_PAGES = ["Check", "Folders/Tools", "I18N/Alert/Log", "Misc", "Menu", "Ignores/Replace", "Cookies",
                  "Identifiers", "Colours", "Connectivity"]
STEPS = ["enable_history", "add_item", "check_now", "page_changes", "information", "settings"]
# The price the XPath filter selects from the page: at the first check, and
# after the page changed.
PRICES = {"check_now": "10", "page_changes": "12"}
ITEM_STATE_UPDATED = 8


def check(box):
    """Ticks a check box that is not ticked, with a click."""
    d.click(box, lambda: d.checked(box), "%s to be ticked" % d.describe(box))


class Session:
    def __init__(self, program, out_dir):
        self.out_dir = out_dir
        self.home = tempfile.mkdtemp(prefix="zvn-e2e-home-")
        self.daemons = d.Daemons(out_dir, self.home)
        self.pages = d.Pages()
        self.program = d.Program(program, self.daemons, out_dir)
        self.step = 0
        # The prices the checks of this session recorded, in order.
        self.prices = []
        # Steps left out while working on another (comma-separated names);
        # such a session shows its steps but never passes.
        self.skip = set(name for name in os.environ.get("ZVN_E2E_SKIP", "").split(",") if name)
        d.on_retry = lambda line: self.shot("retry")

    def shot(self, what):
        self.step += 1
        d.screenshot(os.path.join(self.out_dir, "%02d-%s.png" % (self.step, what)))

    def run(self):
        self.daemons.start_desktop()
        self.pages.set("/watched", "<html><body><div id='price'>Price: <b>10</b> EUR</div></body></html>")
        self.first_start()
        for step in STEPS:
            if step not in self.skip:
                getattr(self, step)()
        picture = self.unselected_row_picture()
        self.quit()
        history = self.history_rows()
        self.expect_history(history, "after the first run")
        if "check_now" not in self.skip and "page_changes" not in self.skip:
            state = self.saved_item_state()
            if not state & ITEM_STATE_UPDATED:
                raise d.Failure("the item was saved with state %d, not as updated by the last check" % state)
        self.start_again()
        self.deselect_rows()
        try:
            # Once the list has drawn itself.
            d.wait_for("the picture", lambda: self.first_row_picture() == picture, timeout=d.hang_limit(2))
        except d.Failure:
            raise d.Failure("the item's state picture differs after the second start")
        if "check_again_after_restart" not in self.skip:
            self.check_again_after_restart()
        self.quit()
        if self.history_rows() != history:
            raise d.Failure("the history changed over the second run: %r, then %r" % (history, self.history_rows()))

    def expect_history(self, rows, when):
        """Exactly one row per check: a successful result, the size and the
        CRC-32 of the price the filter selected."""
        expected = [(0, len(price), zlib.crc32(price.encode())) for price in self.prices]
        if rows != expected:
            raise d.Failure("history rows (result, size, checksum) %s: %r, expected %r for the prices %r" %
                            (when, rows, expected, self.prices))

    def first_start(self):
        self.program.start()
        app = d.application()
        # Shown as the program starts.
        box = d.find(app, "alert", timeout=d.hang_limit(8))
        d.find(box, "label", name=FIRST_START)
        self.shot("first-start-box")
        d.press(d.find(box, "push button", name="OK"), lambda: not d.find_all(app, "alert"), "the box to close")
        d.find(app, "frame", name="Zelvanor")
        self.shot("main-window")
        self.app = app

    # Step 2: an item with start and stop tags and an XPath filter, tried.
    def add_item(self):
        d.menu(self.app, "Items", "Add...")
        dlg = d.find(self.app, "frame", name="Add/Modify item")
        d.set_text(d.described(dlg, "text", "Enter the item's address to check"), self.pages.url("/watched"))
        d.set_text(d.described(dlg, "text", "Enter a description for the item"), "Price watch")
        d.select_tab(dlg, "Content")
        d.wait_for("the preview", lambda: "Price:" in self.content_view(dlg), timeout=d.hang_limit(3))
        start, stop = d.find_all(dlg, "check box", name="Use tag:")[:2]
        check(start)
        d.set_text(d.described(dlg, "text", "String to be used for start tag."), "<div id='price'>")
        check(stop)
        d.set_text(d.described(dlg, "text", "String to be used for stop tag."), "</div>")
        d.select_tab(dlg, "XML/XPath filter")
        check(d.find(dlg, "check box", name="Apply XML/XPath:"))
        d.set_text(d.described(dlg, "text", "String to be used for XML/XPath expression."), "//b/text()")
        box = d.press(d.described(dlg, "push button", "Try the XML/XPath expression"),
                      lambda: d.find_all(self.app, "alert"), "the try-out's box")[0]
        d.find(box, "label", contains="XML/XPath is valid and matches one result")
        self.shot("xpath-tried")
        d.press(d.find(box, "push button", name="OK"), lambda: not d.find_all(self.app, "alert"), "the box to close")
        self.shot("item-editor")
        d.press(d.find(dlg, "push button", name="OK"),
                lambda: not d.find_all(self.app, "frame", name="Add/Modify item"), "the editor to close")
        self.shot("item-added")

    def content_view(self, dlg):
        for node in d.find_all(dlg, "text"):
            try:
                text = d.text_of(node)
            except Exception:
                continue
            if "<div id='price'>" in text:
                return text
        return ""

    # The list and the status line draw themselves (no accessible rows or
    # texts): the session clicks rows where they are drawn and sees changes
    # on the screen, as a person would.
    def list_area(self):
        frame = d.find(self.app, "frame", name="Zelvanor")
        panes = d.find_all(frame, "scroll pane")
        if not panes:
            raise d.Failure("no item list on the screen")
        return max((d.extents(p) for p in panes), key=lambda e: e[2] * e[3])

    def status_line(self):
        x, y, w, h = d.extents(d.find(self.app, "frame", name="Zelvanor"))
        return d.pixels(x, y + h - 24, w, 24)

    def first_row_picture(self):
        x, y, w, h = self.list_area()
        return d.pixels(x, y, 24, 24)

    def unselected_row_picture(self):
        """The first row's picture drawn on the plain background."""
        self.deselect_rows()
        x, y, w, h = self.list_area()
        return d.settled_pixels(x, y, 24, 24)

    def deselect_rows(self):
        # A click below the rows leaves none selected.
        x, y, w, h = self.list_area()
        d.click_at(x + w // 2, y + h - 8, self.program.process.pid, "the item list below its rows",
                   lambda: not self.entry_enabled("Info..."))

    def entry_enabled(self, label):
        """Whether an entry of the window's menus is enabled (the entries
        for one item are once one row is selected and focused)."""
        frame = d.find(self.app, "frame", name="Zelvanor")
        return d.enabled(d.find(frame, "menu item", name=label, visible=False))

    def history_rows(self):
        """The content history's rows (result, size, checksum) in the order
        they were written, read from the database file by the session."""
        rows = []
        for folder, _, files in os.walk(self.home):
            for name in files:
                if name.endswith(".db"):
                    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, name), uri=True)
                    try:
                        rows += db.execute("SELECT result, size, checksum FROM zvn_stats ORDER BY rowid").fetchall()
                    except sqlite3.OperationalError:
                        pass  # not yet created
                    finally:
                        db.close()
        return rows

    def saved_item_state(self):
        """The state attribute of the one item in the saved item list."""
        for folder, _, files in os.walk(self.home):
            if "Zelvanor.config" in files:
                with open(os.path.join(folder, "Zelvanor.config"), encoding="utf-8") as f:
                    states = re.findall(r'<Page [^>]*\bstate="(\d+)"', f.read())
                if len(states) != 1:
                    raise d.Failure("the saved item list holds %d items with a state" % len(states))
                return int(states[0])
        raise d.Failure("no saved item list")

    def select_row(self, entry):
        """Selects the item's row with a click, until the menu's entry for
        what comes next is enabled."""
        x, y, w, h = self.list_area()
        d.click_at(x + 60, y + 10, self.program.process.pid, "the item's row", lambda: self.entry_enabled(entry))

    # Step 3: check now; the check records the price, the status line changes.
    def check_now(self):
        self.select_row("Check now")
        status = self.status_line()
        rows = len(self.history_rows())
        d.menu(self.app, "Items", "Check now")
        self.prices.append(PRICES["check_now"])
        d.wait_for("the check's history row", lambda: len(self.history_rows()) > rows, timeout=d.hang_limit(3))
        d.wait_for("the status line to change", lambda: self.status_line() != status, timeout=d.hang_limit(3))
        self.expect_history(self.history_rows(), "after the first check")
        self.shot("checked")

    # Step 4: the page changes; the next check marks the item updated.
    def page_changes(self):
        self.pages.set("/watched", "<html><body><div id='price'>Price: <b>12</b> EUR</div></body></html>")
        before = self.daemons.notifications()
        tray = self.tray_icon()
        self.select_row("Check now")
        d.menu(self.app, "Items", "Check now")
        self.prices.append(PRICES["page_changes"])
        d.wait_for("the notification of the update",
                   lambda: "Check succeeded (item updated now)." in self.daemons.notifications()[len(before):],
                   timeout=d.hang_limit(3))
        d.wait_for("the tray icon to show the updated item", lambda: self.tray_icon() != tray, timeout=d.hang_limit(1))
        self.expect_history(self.history_rows(), "after the page changed")
        self.shot("updated")

    def tray_icon(self):
        # trayer stands at the top right corner of the screen.
        width = d.Gdk.get_default_root_window().get_width()
        return d.pixels(width - 48, 0, 48, 28)

    # Step 5: the item's information, its history and a plot.
    def information(self):
        self.select_row("Info...")
        d.menu(self.app, "Items", "Info...")
        dlg = d.find(self.app, "frame", name="Item info")
        tab = d.find(dlg, "page tab", name="Content history")
        d.click(tab, lambda: d.selected(tab), "the content history to show")
        self.shot("info-history")
        self.expect_shown_history(self.export_content_history(dlg))
        plot = d.find(dlg, "page tab", name="Plot", visible=False)
        d.click(d.find(dlg, "push button", name="Plot"), lambda: d.selected(plot), "the plot page to show")
        self.shot("info-plot")
        d.click(d.find(dlg, "push button", name="OK"),
                lambda: not d.find_all(self.app, "frame", name="Item info"), "the information to close")

    def export_content_history(self, dlg):
        """The content history list as the program exports it: Export, a
        file name typed into the desktop's file chooser, Save."""
        path = os.path.join(self.home, "content-history.csv")
        chooser = d.click(d.find(dlg, "push button", name="Export"),
                          lambda: d.find_all(self.app, "file chooser"), "the file chooser to open")[0]
        name = d.find(chooser, "text")
        d.set_text(name, path)
        d.press(d.find(chooser, "push button", name="Save"), lambda: not d.find_all(self.app, "file chooser"),
                "the file chooser to close")
        box = d.find(self.app, "alert", timeout=d.hang_limit(2))
        d.find(box, "label", name="Content history has been successfully exported as CSV file.")
        d.press(d.find(box, "push button", name="OK"), lambda: not d.find_all(self.app, "alert"), "the box to close")
        with open(path, encoding="utf-8", newline="") as f:
            return list(csv.reader(f, delimiter=";"))

    def expect_shown_history(self, lines):
        """One line per check under the header, each showing the check's
        result, the checksum and the size of its price."""
        header = ["timestamp", "result", "content", "checksum", "size"]
        if not lines or lines[0] != header:
            raise d.Failure("the exported history does not start with %r: %r" % (header, lines))
        shown = sorted((row[1], row[3], row[4]) for row in lines[1:])
        expected = sorted(("OK", str(zlib.crc32(price.encode())), str(len(price))) for price in self.prices)
        if shown != expected:
            raise d.Failure("the history list shows (result, checksum, size) %r, expected %r" % (shown, expected))

    def toolkit_complaints(self):
        """Lines of GLib or GTK criticals and warnings in the program's output."""
        lines = []
        for run in range(1, self.program.runs + 1):
            with open(os.path.join(self.out_dir, "zelvanor-%d.out" % run), encoding="utf-8",
                      errors="replace") as out:
                lines += ["run %d: %s" % (run, line) for line in complaints(out)]
        return lines

    # Before step 2: history on, as a person who wants plots would set it.
    def enable_history(self):
        d.menu(self.app, "Tools", "Configuration...")
        dlg = d.find(self.app, "frame", name="Setup application configuration")
        box = self.choose_settings_page(dlg, "I18N/Alert/Log",
                                        lambda: d.find_all(dlg, "check box", name="Enable state database:"))[0]
        if not d.checked(box):
            check(box)
        self.shot("history-on")
        self.close_settings(dlg, "OK")

    # Step 6: a proxy with a user name and password (the page server, which
    # serves a proxy's requests too), and a new check interval, OK. The
    # keyring is asked for the password only for a proxy with a user name.
    def settings(self):
        d.menu(self.app, "Tools", "Configuration...")
        dlg = d.find(self.app, "frame", name="Setup application configuration")
        d.set_value(d.described(dlg, "slider", "Select the minutes of the interval."), 30)
        self.choose_settings_page(dlg, "Misc", lambda: self.proxy_password(dlg))
        d.set_text(d.described(dlg, "text", "The name of the proxy server"), "127.0.0.1")
        d.set_value(d.described(dlg, "spin button", "The port of the proxy server."), self.pages.server_address[1])
        d.set_text(d.described(dlg, "text", "The user name for the proxy server"), "e2e-user")
        d.set_text(self.proxy_password(dlg), PASSWORD)
        self.shot("settings")
        self.close_settings(dlg, "OK")

    def proxy_password(self, dlg):
        for node in d.find_all(dlg, "password text"):
            if (node.description or "").startswith("The password for the proxy server"):
                return node
        return None

    def close_settings(self, dlg, button):
        d.press(d.find(dlg, "push button", name=button),
                lambda: not d.find_all(self.app, "frame", name="Setup application configuration"),
                "the settings to close")

    def choose_settings_page(self, dlg, name, shown):
        """The page tree draws itself (no accessible rows): a click on its
        first entry, then the arrow key down to the page, as by keyboard,
        until shown (a probe) finds what the page shows. The pointer stays on
        the tree: without a window manager, keys go to the window under it."""
        index = SETTINGS_PAGES.index(name)
        panes = [p for p in d.find_all(dlg, "scroll pane")]
        x, y, w, h = min((d.extents(p) for p in panes), key=lambda e: e[0])
        pid = self.program.process.pid

        def choose():
            # The click's effect shows with the keys'.
            d.click_at(x + w // 2, y + 10, pid, "the first page of the settings' tree", lambda: True, park=False)
            d.key(*(["Home"] + ["Down"] * index))
        return d.until("the settings page %r to show" % name, choose, shown)

    # Step 7 (after the second start): everything as it was.
    def check_again_after_restart(self):
        d.menu(self.app, "Tools", "Configuration...")
        dlg = d.find(self.app, "frame", name="Setup application configuration")
        minutes = d.described(dlg, "slider", "Select the minutes of the interval.")
        if int(minutes.queryValue().currentValue) != 30:
            raise d.Failure("the check interval was not kept")
        password = self.choose_settings_page(dlg, "Misc", lambda: self.proxy_password(dlg))
        # Shown once the keyring answers, which the window does not wait for.
        try:
            d.wait_for("the proxy password", lambda: len(d.text_of(password)) == len(PASSWORD), timeout=20)
        except d.Failure:
            raise d.Failure("the proxy password did not come back from the keyring")
        self.shot("settings-after-restart")
        self.close_settings(dlg, "Cancel")
        for folder, _, files in os.walk(self.home):
            if "keyrings" in folder:
                continue
            for name in files:
                path = os.path.join(folder, name)
                try:
                    with open(path, "rb") as f:
                        if PASSWORD.encode() in f.read():
                            raise d.Failure("the proxy password is in the clear in " + path)
                except OSError:
                    pass

    def quit(self):
        d.menu(self.app, "File", "Quit")
        code = self.program.wait_ended()
        if code != 0:
            raise d.Failure("the program ended with status %d" % code)
        complaints = self.toolkit_complaints()
        if complaints:
            raise d.Failure("the toolkit complained on the program's standard error:\n" + "\n".join(complaints))

    def start_again(self):
        self.program.start()
        self.app = d.application()
        d.find(self.app, "frame", name="Zelvanor", timeout=d.hang_limit(8))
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
    if session.skip:
        print("session left out steps (ZVN_E2E_SKIP=%s), so it does not pass; screenshots in %s" %
              (",".join(sorted(session.skip)), args.out))
        return 1
    print("session passed; screenshots in " + args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
