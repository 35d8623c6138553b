"""The desktop session's bus starts its services (gvfsd, its volume
monitors, dconf) in the session, as the program runs: with the session's
HOME and runtime folder, where the program looks for gvfsd's sockets, and
without a FUSE mount of gvfsd's. Shown with a service of the test's own that
writes down the environment it was started with."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as d  # noqa: E402

PROBE = "org.zelvanor.test.EnvironmentProbe"


class PrivateBus:
    """A session bus of its own whose one service is the probe; the process
    talks to it while it runs."""

    def __init__(self, folder, seen):
        services = os.path.join(folder, "services")
        os.makedirs(services)
        with open(os.path.join(services, PROBE + ".service"), "w") as f:
            f.write("[D-BUS Service]\nName=%s\nExec=/bin/sh -c \"env > '%s.new' && mv '%s.new' '%s'\"\n" %
                    (PROBE, seen, seen, seen))
        config = os.path.join(folder, "bus.conf")
        with open(config, "w") as f:
            f.write('<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"\n'
                    ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">\n'
                    "<busconfig><type>session</type><listen>unix:dir=%s</listen><auth>EXTERNAL</auth>"
                    "<servicedir>%s</servicedir><policy context=\"default\"><allow send_destination=\"*\" "
                    "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n" %
                    (folder, services))
        self.process = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile",
                                         "--print-address"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        self.address = self.process.stdout.readline().strip()
        self.process.stdout.close()
        self.old = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address

    def start_probe(self, seen):
        """Has the bus start the probe; what it wrote down once it did. (The
        bus answers the asker only once the start timed out, as the probe
        takes no name; it would not start it for an asker gone.)"""
        asker = subprocess.Popen(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                  "/org/freedesktop/DBus", "org.freedesktop.DBus.StartServiceByName",
                                  "string:" + PROBE, "uint32:0"], stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            d.wait_for("the probe", lambda: os.path.exists(seen))
        finally:
            asker.kill()
            asker.wait()
        with open(seen) as f:
            return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)

    def stop(self):
        if self.old is None:
            os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
        else:
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.old
        self.process.terminate()
        self.process.wait()


class SessionBus(unittest.TestCase):
    def test_a_service_the_bus_starts_lives_in_the_session(self):
        with tempfile.TemporaryDirectory() as folder:
            seen = os.path.join(folder, "seen")
            bus = PrivateBus(folder, seen)
            try:
                self.assertTrue(bus.address, "the bus did not start")
                home = os.path.join(folder, "home")
                daemons = d.Daemons(folder, home)
                daemons.join_bus()
                environment = bus.start_probe(seen)
            finally:
                bus.stop()
        session = daemons.environment()
        for name in ("HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
            with self.subTest(name):
                self.assertTrue(session[name].startswith(home))
                self.assertEqual(session[name], environment.get(name))
        self.assertEqual("1", environment.get("GVFS_DISABLE_FUSE"), "gvfsd would mount a FUSE file system")


if __name__ == "__main__":
    unittest.main()
