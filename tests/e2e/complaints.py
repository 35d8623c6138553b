"""The lines in which GLib or GTK complain (a warning, a critical or an
error) on a program's standard error, as GLib's default log writer prints
them, with a log domain:
    (zelvanor:1234): Gtk-CRITICAL **: 12:00:00.000: gtk_widget_show: ...
or without one:
    ** (zelvanor:1234): WARNING **: 12:00:00.000: ..."""

import re

COMPLAINT = re.compile(r"^(?:\*\* )?\((?P<program>[^():\s]+):\d+\): (?:(?P<domain>\S+?)-)?"
                       r"(?P<level>ERROR|CRITICAL|WARNING) \*\*: (?:\d\d:\d\d:\d\d\.\d+: )?(?P<message>.*)$")
# The complaints that are not the program's, as (domain, level, message):
NOT_THE_PROGRAMS = (
    # GTK's own: a notebook page's accessible object, told that its page has
    # left the notebook, asks the notebook for that page's tab (once per page
    # when a window with notebooks closes while an assistive technology, here
    # this session, has looked at the tabs). Nothing the program does with
    # its notebooks avoids it.
    ("Gtk", "CRITICAL", "gtk_notebook_get_tab_label: assertion 'list != NULL' failed"),
    # The machine's: gvfs's monitor of disks (loaded into every GTK program
    # where gvfs is installed, asked when a file chooser lists the places)
    # serves what the system's storage service (udisks2, on the system bus)
    # reports; a machine without one, as a container, has it say so.
    ("GVFS-RemoteVolumeMonitor", "WARNING",
     "remote volume monitor with dbus name org.gtk.vfs.UDisks2VolumeMonitor is not supported"),
)


def complaints(lines):
    """The lines that complain, less those that are not the program's."""
    found = []
    for line in lines:
        line = line.rstrip("\n")
        match = COMPLAINT.match(line)
        if match and (match.group("domain"), match.group("level"), match.group("message")) not in NOT_THE_PROGRAMS:
            found.append(line)
    return found
