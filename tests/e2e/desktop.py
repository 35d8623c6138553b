"""The desktop a person would have, started for one scripted session: a
D-Bus session (given by dbus-run-session), the accessibility bus, the dunst
notification daemon printing what it receives, the trayer tray host and an
unlocked gnome-keyring; a loopback web server whose pages the session
changes; the program itself with a fresh HOME; and the accessibility tree
through which the session finds and presses controls, as a screen reader
would."""

import http.server
import os
import shutil
import signal
import subprocess
import threading
import time

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402
import pyatspi  # noqa: E402


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=30.0, step=0.1):
    """Polls probe until it returns something true; fails with what."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


class Daemons:
    """The desktop services; stopped in reverse order."""

    def __init__(self, out_dir, home):
        self.out_dir = out_dir
        self.home = home
        self.processes = []

    def start(self, name, argv, stdin_text=None, env=None):
        log = open(os.path.join(self.out_dir, name + ".log"), "wb")
        process = subprocess.Popen(argv, stdin=subprocess.PIPE if stdin_text else subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT, env=env or self.environment(),
                                   start_new_session=True)
        if stdin_text:
            process.stdin.write(stdin_text.encode())
            process.stdin.close()
        self.processes.append((name, process))
        return process

    def environment(self, **extra):
        env = dict(os.environ)
        env.update(HOME=self.home, XDG_RUNTIME_DIR=os.path.join(self.home, "run"),
                   XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"))
        env.pop("GNOME_KEYRING_CONTROL", None)
        env.update(extra)
        return env

    def start_desktop(self):
        for sub in ("run", ".config", ".local/share", ".cache"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700, exist_ok=True)
        self.start("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Line-buffered: dunst writes its notices through stdio.
        self.start("dunst", ["stdbuf", "-oL", "dunst", "-print"])
        self.start("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                              "--height", "24", "--expand", "true", "--transparent", "false"])
        self.start("keyring", ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                   stdin_text="e2e-unlock")
        wait_for("the keyring", self.keyring_ready, timeout=20)

    def keyring_ready(self):
        # Asked only once the started daemon owns the name: a call to an
        # unowned name would have the bus start a second keyring.
        owner = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.freedesktop.secrets"], capture_output=True, text=True,
                               env=self.environment())
        if "boolean true" not in owner.stdout:
            return False
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                 "/org/freedesktop/secrets", "org.freedesktop.Secret.Service.ReadAlias",
                                 "string:default"], capture_output=True, text=True, env=self.environment())
        return result.returncode == 0 and "/org/freedesktop/secrets/collection/" in result.stdout

    def notifications(self):
        with open(os.path.join(self.out_dir, "dunst.log"), encoding="utf-8", errors="replace") as log:
            return log.read()

    def stop(self):
        for name, process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
        self.processes.clear()


class Pages(http.server.ThreadingHTTPServer):
    """Pages on 127.0.0.1 that the session rewrites between checks."""

    def __init__(self):
        self.pages = {}
        self.lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), PageHandler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def set(self, path, body):
        with self.lock:
            self.pages[path] = body.encode("utf-8")

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.server_address[1], path)


class PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with self.server.lock:
            body = self.server.pages.get(self.path)
        if body is None:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Program:
    """The real program, started and ended as a person would."""

    def __init__(self, path, daemons, out_dir):
        self.path = path
        self.daemons = daemons
        self.out_dir = out_dir
        self.process = None
        self.runs = 0

    def start(self):
        self.runs += 1
        log = open(os.path.join(self.out_dir, "zelvanor-%d.out" % self.runs), "wb")
        self.process = subprocess.Popen([self.path], stdout=log, stderr=subprocess.STDOUT,
                                        env=self.daemons.environment(), start_new_session=True)

    def wait_ended(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    def kill(self):
        if self.process is not None and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()


def pixels(x, y, width, height):
    """The bytes of a part of the screen, to see whether it changed."""
    window = Gdk.get_default_root_window()
    pixbuf = Gdk.pixbuf_get_from_window(window, x, y, width, height)
    return bytes(pixbuf.get_pixels()) if pixbuf is not None else b""


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def click_at(x, y, double=False):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "--repeat",
                    "2" if double else "1", "1"], check=True)


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "50"] + list(names), check=True)


def screenshot(path):
    """The whole virtual screen as a PNG, as the person would see it."""
    window = Gdk.get_default_root_window()
    pixbuf = Gdk.pixbuf_get_from_window(window, 0, 0, window.get_width(), window.get_height())
    if pixbuf is None:
        raise Failure("no screenshot")
    pixbuf.savev(path, "png", [], [])


# The accessibility tree -----------------------------------------------------

def application(name="zelvanor", timeout=30):
    def probe():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        return None
    return wait_for("the application " + name, probe, timeout)


def walk(node, depth=0, max_depth=40):
    if node is None or depth > max_depth:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, max_depth)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find_all(root, role=None, name=None, contains=None, visible=True):
    found = []
    for node in walk(root):
        try:
            if role is not None and node.getRoleName() != role:
                continue
            if name is not None and node.name != name:
                continue
            if contains is not None and contains not in (node.name or ""):
                continue
        except Exception:
            continue
        if visible and not showing(node):
            continue
        found.append(node)
    return found


def described(root, role, description, timeout=20):
    """The control whose tool tip (its accessible description) starts with
    description: tool tips name controls more surely than their places."""
    def probe():
        for node in walk(root):
            try:
                if node.getRoleName() == role and (node.description or "").startswith(description):
                    return node
            except Exception:
                continue
        return None
    return wait_for("%s described %r" % (role, description), probe, timeout)


def select_tab(root, name):
    """Selects a notebook page by its tab's label, as a click on it would."""
    tab = find(root, "page tab", name=name, visible=False)
    tabs = tab.parent
    for i in range(tabs.childCount):
        if tabs.getChildAtIndex(i) == tab:
            tabs.querySelection().selectChild(i)
            return
    raise Failure("no tab " + name)


def set_value(node, value):
    node.queryValue().currentValue = value


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def find(root, role=None, name=None, contains=None, timeout=20, visible=True):
    what = "%s %r" % (role or "node", name if name is not None else contains)
    return wait_for(what, lambda: (find_all(root, role, name, contains, visible) or [None])[0], timeout)


def click(node):
    """A click of the mouse in the middle of the control, through the X
    server as a person's click would arrive. (The accessibility action
    would run the command inside the accessibility call, and a modal window
    it opens would block every further call until it closes.)"""
    # Where the control stands once it stays there: a window that is still
    # being laid out or placed (slow on a loaded machine) moves its controls.
    def extents():
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    seen = extents()
    deadline = time.monotonic() + 3.0
    while time.monotonic() < deadline:
        time.sleep(0.1)
        now = extents()
        if now == seen:
            break
        seen = now
    left, top, width, height = seen
    if width <= 0 or height <= 0:
        raise Failure("%s %r is not on the screen" % (node.getRoleName(), node.name))
    x, y = left + width // 2, top + height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", "1"], check=True)


press = click


def enabled(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def menu(app, *path):
    """Chooses a menu entry by its labels, e.g. menu(app, "Items", "Add..."):
    each menu opened with a click, then the entry clicked once it shows. An
    entry that is not enabled fails the step (the menu is closed again)."""
    frame = find(app, "frame", contains="Zelvanor")
    node = frame
    for depth, label in enumerate(path):
        node = find(node, None, name=label)
        if not enabled(node):
            subprocess.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
            raise Failure("the menu entry %r is not enabled" % label)
        if depth > 0:
            # A menu takes no click in the first moments after it opened (so
            # that the click that opened it chooses nothing), as for a person.
            time.sleep(0.5)
        click(node)
    wait_for("the menu to close", lambda: not showing(node), timeout=10)


def text_after(root, label):
    """The first text field that follows a label in its panel: the field the
    label names, as the layout shows them side by side."""
    for node in walk(root):
        if node.getRoleName() == "label" and node.name == label:
            parent = node.parent
            seen = False
            for i in range(parent.childCount):
                child = parent.getChildAtIndex(i)
                if child == node:
                    seen = True
                elif seen and child.getRoleName() in ("text", "entry", "password text"):
                    return child
    raise Failure("no text field after the label %r" % label)


def set_text(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    t = node.queryText()
    return t.getText(0, t.characterCount)
