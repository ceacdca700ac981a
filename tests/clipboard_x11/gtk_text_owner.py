#!/usr/bin/python3
"""A GTK 3 program that copies TEXT to the desktop's clipboard, as an editor
does, prints "ready PID" once it owns the selection and serves it until it
is killed:  gtk_text_owner.py TEXT"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
    clipboard.set_text(sys.argv[1], -1)

    def owned():
        print("ready", os.getpid(), flush=True)
        return False

    # Set once the main loop runs: the selection is taken by then.
    GLib.idle_add(owned)
    Gtk.main()


main()
