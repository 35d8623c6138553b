"""The desktop a person would have, started for one scripted session: a
D-Bus session (given by dbus-run-session) whose services it starts live in
the session, the accessibility bus, the dunst
notification daemon printing what it receives, the trayer tray host and an
unlocked gnome-keyring; a loopback web server whose pages the session
changes; the program itself with a fresh HOME; and the accessibility tree
through which the session finds and presses controls, as a screen reader
would."""

import ctypes
import http.server
import os
import signal
import subprocess
import threading
import time
import urllib.parse

import gi

gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402
import pyatspi  # noqa: E402


class Failure(Exception):
    pass


# Limits that only catch a hang are the time a step takes on a quiet machine
# times the build's scale for such limits (ZVN_HANG_SCALE, which CTest hands
# over), so that a machine at six times its cores' load still passes.
HANG_SCALE = float(os.environ.get("ZVN_HANG_SCALE", "10"))


def hang_limit(quiet_seconds):
    return quiet_seconds * HANG_SCALE


def wait_for(what, probe, timeout=hang_limit(3), step=0.1):
    """Polls probe until it returns something true; fails with what."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


# How long the effect of an input may take before the input is given again:
# at first short, then longer, as a loaded machine answers later.
PATIENCE = 2.0
MAX_PATIENCE = 10.0
# Called with a line on an input given again (the session takes a
# screenshot of the moment).
on_retry = None


def until(what, act, effect, timeout=hang_limit(6)):
    """Does act, then waits for effect. A synthetic input can be lost (a
    tool tip that has just opened over the target takes the click, for
    one), so an act whose effect has not shown within a short time is done
    again, until the effect shows or timeout passes."""
    deadline = time.monotonic() + timeout
    patience = PATIENCE
    tries = 0
    error = None
    while True:
        tries += 1
        act()
        give_up = min(time.monotonic() + patience, deadline)
        while True:
            try:
                value = effect()
            except Exception as e:  # a control that went away while asked
                value, error = None, e
            if value:
                return value
            if time.monotonic() >= give_up:
                break
            time.sleep(0.1)
        if time.monotonic() >= deadline:
            raise Failure("%s did not happen after %d tries in %.0f s%s" %
                          (what, tries, timeout, " (last error: %s)" % error if error else ""))
        line = "%s has not happened %.1f s after try %d: trying again" % (what, patience, tries)
        print(line, flush=True)
        if on_retry is not None:
            on_retry(line)
        patience = min(2 * patience, MAX_PATIENCE)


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

    # What places a program in the session: where its files and its runtime
    # folder are.
    SESSION_VARIABLES = ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME")

    def join_bus(self):
        """Has the session bus start its services (gvfsd and its volume
        monitors, dconf) in this session, as a desktop's session manager
        does: the bus was started with the account's own HOME and runtime
        folder, so gvfsd put its sockets where the program does not look for
        them (and the services wrote into the account's files). gvfsd mounts
        no FUSE file system: one in the session's runtime folder would
        outlive the session."""
        env = self.environment()
        subprocess.run(["dbus-update-activation-environment"] +
                       ["%s=%s" % (name, env[name]) for name in self.SESSION_VARIABLES] + ["GVFS_DISABLE_FUSE=1"],
                       check=True, env=env, stdout=subprocess.DEVNULL)

    def start_desktop(self):
        for sub in ("run", ".config", ".local/share", ".cache"):
            os.makedirs(os.path.join(self.home, sub), mode=0o700, exist_ok=True)
        self.join_bus()
        self.start("at-spi-bus", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        # Line-buffered: dunst writes its notices through stdio.
        self.start("dunst", ["stdbuf", "-oL", "dunst", "-print"])
        self.start("trayer", ["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                              "--height", "24", "--expand", "true", "--transparent", "false"])
        self.start("keyring", ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
                   stdin_text="e2e-unlock")
        wait_for("the keyring", self.keyring_ready, timeout=hang_limit(6))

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
        # A proxy is asked with the whole address.
        path = urllib.parse.urlsplit(self.path).path if "://" in self.path else self.path
        with self.server.lock:
            body = self.server.pages.get(path)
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

    def wait_ended(self, timeout=hang_limit(3)):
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


def settled_pixels(x, y, width, height):
    """A part of the screen once its drawing has settled (read the same
    twice in a row)."""
    seen = [None]

    def probe():
        now = pixels(x, y, width, height)
        same = now == seen[0]
        seen[0] = now
        return now if same else None
    return wait_for("the screen to settle", probe, timeout=hang_limit(2), step=0.2)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


# The X server, asked which window lies under the pointer and what it is.
class _X:
    def __init__(self):
        c = ctypes
        lib = c.cdll.LoadLibrary("libX11.so.6")
        lib.XOpenDisplay.restype = c.c_void_p
        lib.XOpenDisplay.argtypes = [c.c_char_p]
        lib.XDefaultRootWindow.restype = c.c_ulong
        lib.XDefaultRootWindow.argtypes = [c.c_void_p]
        lib.XQueryPointer.argtypes = [c.c_void_p, c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_ulong)] + \
            [c.POINTER(c.c_int)] * 4 + [c.POINTER(c.c_uint)]
        lib.XInternAtom.restype = c.c_ulong
        lib.XInternAtom.argtypes = [c.c_void_p, c.c_char_p, c.c_int]
        lib.XGetWindowProperty.argtypes = [c.c_void_p, c.c_ulong, c.c_ulong, c.c_long, c.c_long, c.c_int,
                                           c.c_ulong, c.POINTER(c.c_ulong), c.POINTER(c.c_int),
                                           c.POINTER(c.c_ulong), c.POINTER(c.c_ulong), c.POINTER(c.c_void_p)]
        lib.XFree.argtypes = [c.c_void_p]
        self.lib = lib
        self.display = lib.XOpenDisplay(None)
        if not self.display:
            raise Failure("no X display")
        self.root = lib.XDefaultRootWindow(self.display)

    def atom(self, name):
        return self.lib.XInternAtom(self.display, name.encode(), 0)

    def window_under_pointer(self):
        """The top-level window under the pointer, 0 for none (there is no
        window manager: top-level windows are the root's children)."""
        c = ctypes
        root, child, mask = c.c_ulong(), c.c_ulong(), c.c_uint()
        places = [c.c_int() for _ in range(4)]
        self.lib.XQueryPointer(self.display, self.root, c.byref(root), c.byref(child),
                               *[c.byref(p) for p in places], c.byref(mask))
        return child.value

    def cardinals(self, window, name):
        """A property of 32-bit values (given as C longs), [] where unset."""
        c = ctypes
        kind, size, count, after, data = c.c_ulong(), c.c_int(), c.c_ulong(), c.c_ulong(), c.c_void_p()
        if self.lib.XGetWindowProperty(self.display, window, self.atom(name), 0, 64, 0, 0, c.byref(kind),
                                       c.byref(size), c.byref(count), c.byref(after), c.byref(data)) != 0:
            return []
        if not data.value:
            return []
        try:
            if size.value != 32:
                return []
            values = c.cast(data, c.POINTER(c.c_ulong))
            return [values[i] for i in range(count.value)]
        finally:
            self.lib.XFree(data)


_x = None


def _x_server():
    global _x
    if _x is None:
        _x = _X()
    return _x


def in_the_way(pid):
    """What would take a click at the pointer instead of the program's
    window there: None when nothing would."""
    x = _x_server()
    window = x.window_under_pointer()
    if not window:
        return "no window"
    if pid not in x.cardinals(window, "_NET_WM_PID"):
        return "another program's window"
    if x.atom("_NET_WM_WINDOW_TYPE_TOOLTIP") in x.cardinals(window, "_NET_WM_WINDOW_TYPE"):
        return "a tool tip"
    return None


def park_pointer():
    """The pointer to the screen's bottom left corner, where no window
    stands: GTK opens a control's tool tip once the pointer rests on it, over
    whatever lies below, and a tool tip takes the next click there."""
    height = Gdk.get_default_root_window().get_height()
    subprocess.run(["xdotool", "mousemove", "--sync", "0", str(height - 1)], check=True)


def point_at(x, y, pid, what, timeout=hang_limit(2)):
    """The pointer to (x, y) once the program's own window there would take
    a click (a tool tip or another program's window in the way is waited
    out with the pointer away)."""
    last = [None]

    def probe():
        subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y)], check=True)
        last[0] = in_the_way(pid)
        if last[0] is None:
            return True
        park_pointer()
        return False
    try:
        wait_for("%s to be reachable at (%d, %d)" % (what, x, y), probe, timeout, step=0.2)
    except Failure as e:
        raise Failure("%s: %s is in the way" % (e, last[0]))


def click_at(x, y, pid, what, effect, double=False, park=True, timeout=hang_limit(6)):
    """A click of the mouse at a place of the program's window, given again
    until effect shows (see until). park: the pointer leaves afterwards, so
    that no tool tip opens."""
    def act():
        point_at(x, y, pid, what)
        subprocess.run(["xdotool", "click", "--repeat", "2" if double else "1", "1"], check=True)
        if park:
            park_pointer()
    return until("the effect of a click on " + what, act, effect, timeout)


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

def application(name="zelvanor", timeout=hang_limit(8)):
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


def described(root, role, description, timeout=hang_limit(2)):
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


def selected(node):
    try:
        return node.getState().contains(pyatspi.STATE_SELECTED)
    except Exception:
        return False


def select_tab(root, name):
    """Selects a notebook page by its tab's label, as a click on it would."""
    tab = find(root, "page tab", name=name, visible=False)
    tabs = tab.parent
    for i in range(tabs.childCount):
        if tabs.getChildAtIndex(i) == tab:
            until("the page %r to show" % name, lambda: tabs.querySelection().selectChild(i),
                  lambda: selected(tab))
            return
    raise Failure("no tab " + name)


def set_value(node, value):
    node.queryValue().currentValue = value


def checked(node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def find(root, role=None, name=None, contains=None, timeout=hang_limit(2), visible=True):
    what = "%s %r" % (role or "node", name if name is not None else contains)
    return wait_for(what, lambda: (find_all(root, role, name, contains, visible) or [None])[0], timeout)


def describe(node):
    try:
        return "the %s %r" % (node.getRoleName(), node.name)
    except Exception:
        return "a control"


def ready(node, what, timeout=hang_limit(2)):
    """The middle of a control once it takes input: showing, sensitive,
    and standing still (a window that is still being laid out or placed,
    slow on a loaded machine, moves its controls)."""
    seen = [None]

    def probe():
        try:
            state = node.getState()
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            return None
        now = (box.x, box.y, box.width, box.height)
        if not all(state.contains(s) for s in (pyatspi.STATE_SHOWING, pyatspi.STATE_SENSITIVE,
                                                pyatspi.STATE_ENABLED)) or box.width <= 0 or box.height <= 0:
            now = None
        still = now is not None and now == seen[0]
        seen[0] = now
        return now if still else None
    left, top, width, height = wait_for(what + " to take input", probe, timeout)
    return left + width // 2, top + height // 2


def click(node, effect, what=None, park=True, timeout=hang_limit(6)):
    """A click of the mouse in the middle of the control, through the X
    server as a person's click would arrive, once the control takes input;
    given again until effect (a probe) shows what the click does, which
    names. (The accessibility action would run the command inside the
    accessibility call, and a modal window it opens would block every
    further call until it closes.)"""
    name = describe(node)
    pid = node.get_process_id()

    def act():
        x, y = ready(node, name)
        point_at(x, y, pid, name)
        subprocess.run(["xdotool", "click", "1"], check=True)
        if park:
            park_pointer()
    return until(what or "the effect of a click on " + name, act, effect, timeout)


press = click


def enabled(node):
    state = node.getState()
    return state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)


def menu(app, *path):
    """Chooses a menu entry by its labels, e.g. menu(app, "Items", "Add..."):
    each menu opened with a click (until its next entry shows), then the
    entry clicked once it shows (until the menu closed). An entry that is not
    enabled fails the step (the menu is closed again)."""
    frame = find(app, "frame", contains="Zelvanor")
    node = find(frame, None, name=path[0])
    for depth, label in enumerate(path):
        if not enabled(node):
            subprocess.run(["xdotool", "key", "Escape", "Escape", "Escape"], check=True)
            raise Failure("the menu entry %r is not enabled" % label)
        if depth > 0:
            # A menu takes no click in the first moments after it opened (so
            # that the click that opened it chooses nothing), as for a person.
            time.sleep(0.5)
        if depth + 1 < len(path):
            def entry(menu=node, name=path[depth + 1]):
                return (find_all(menu, None, name=name) or [None])[0]
            node = click(node, entry, "the menu %r to open" % label)
        else:
            click(node, lambda entry=node: not showing(entry), "the menu to close on %r" % label)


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
