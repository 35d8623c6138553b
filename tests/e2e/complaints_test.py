"""The desktop session's reading of the program's standard error: every
complaint of GLib and GTK is found, with or without a log domain, and only
the toolkit's own line and the machine's missing storage service are let
through."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from complaints import complaints  # noqa: E402


class Complaints(unittest.TestCase):
    def test_lines(self):
        cases = [
            # what, line, found
            ("a critical of GTK", "(zelvanor:1234): Gtk-CRITICAL **: 13:31:47.545: gtk_widget_show: assertion "
             "'GTK_IS_WIDGET (widget)' failed", True),
            ("a warning of a domain with a dash", "(zelvanor:1234): GLib-GObject-WARNING **: 13:31:47.545: invalid "
             "cast from 'GtkLabel' to 'GtkEntry'", True),
            ("a warning without a domain", "** (zelvanor:1234): WARNING **: 13:31:47.545: Could not load a pixbuf",
             True),
            ("a critical without a domain", "** (zelvanor:1234): CRITICAL **: 13:31:47.545: planted critical", True),
            ("an error", "(zelvanor:1234): GLib-ERROR **: 13:31:47.545: out of memory", True),
            ("a program without a name", "** (process:77): WARNING **: 13:31:47.545: early", True),
            ("the toolkit's own line", "(zelvanor:1234): Gtk-CRITICAL **: 13:31:47.545: gtk_notebook_get_tab_label: "
             "assertion 'list != NULL' failed", False),
            ("the toolkit's line without its domain", "** (zelvanor:1234): CRITICAL **: 13:31:47.545: "
             "gtk_notebook_get_tab_label: assertion 'list != NULL' failed", True),
            ("the toolkit's line and more", "(zelvanor:1234): Gtk-CRITICAL **: 13:31:47.545: "
             "gtk_notebook_get_tab_label: assertion 'list != NULL' failed; and more", True),
            ("a machine without a storage service", "(zelvanor:1234): GVFS-RemoteVolumeMonitor-WARNING **: "
             "13:31:47.545: remote volume monitor with dbus name org.gtk.vfs.UDisks2VolumeMonitor is not supported",
             False),
            ("another volume monitor", "(zelvanor:1234): GVFS-RemoteVolumeMonitor-WARNING **: 13:31:47.545: "
             "remote volume monitor with dbus name org.gtk.vfs.GPhoto2VolumeMonitor is not supported", True),
            ("the storage service's line in another domain", "(zelvanor:1234): GVFS-WARNING **: 13:31:47.545: "
             "remote volume monitor with dbus name org.gtk.vfs.UDisks2VolumeMonitor is not supported", True),
            ("the storage service's line as a critical", "(zelvanor:1234): GVFS-RemoteVolumeMonitor-CRITICAL **: "
             "13:31:47.545: remote volume monitor with dbus name org.gtk.vfs.UDisks2VolumeMonitor is not supported",
             True),
            # gvfsd out of the program's reach: the session's fault, which
            # the session must not make.
            ("gvfsd not found", "(zelvanor:1234): GVFS-WARNING **: 13:31:47.545: The peer-to-peer connection "
             "failed: Error when getting information for file \u201c/tmp/h/run/gvfsd\u201d: No such file or "
             "directory. Falling back to the session bus.", True),
            ("a message", "Gtk-Message: 13:31:47.545: Failed to load module \"canberra-gtk-module\"", False),
            ("the program's own line", "13:31:47: Debug: started", False),
            ("an empty line", "", False),
        ]
        for what, line, found in cases:
            with self.subTest(what):
                self.assertEqual([line] if found else [], complaints([line + "\n"]))


if __name__ == "__main__":
    unittest.main()
