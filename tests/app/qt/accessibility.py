"""Reads the program's main window over AT-SPI as a screen reader does: each
control's role, name and description, and the links' actions, which must open
their pages. Usage: accessibility.py <program's process id> <browser's note file>"""
import sys
import time
import warnings
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Debian 12's bindings have no other way to read an action's name.
warnings.filterwarnings("ignore", "Atspi.Action.get_action_name is deprecated", DeprecationWarning)

# The controls a listener must be able to tell apart: role, name, description.
CONTROLS = [
    ("tree", "Results", "One row for each table in the folder: its file name and what was done with it"),
    ("text", "Folder", "The folder whose tables are listed"),
    ("push button", "Open Directory",
     "Choose a folder, then check every table in it and repair its counter where it is too low"),
    ("image", "Ordwell icon", "A person in a white coat with a tie"),
    ("link", "https://www.example.com/", "Opens the maker's web site in the web browser"),
    ("link", "Make A Donation", "Opens the donations page in the web browser"),
    # Named, though their titles on the screen are empty; not described.
    ("table column header", "File name", ""),
    ("table column header", "Result", ""),
    ("status bar", "Status", ""),
]
# Each link by name, and the address its action opens.
LINKS = [
    ("https://www.example.com/", "https://www.example.com/"),
    ("Make A Donation", "https://www.example.com/blog/donations/"),
]
PATIENCE = 20  # seconds for the program to answer on the bus or the browser to be called


def wait_for(what, condition):
    deadline = time.monotonic() + PATIENCE
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            sys.exit(f"accessibility.py: {what} did not happen within {PATIENCE} s")
        time.sleep(0.1)


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        child = desktop.get_child_at_index(i)
        if child is not None and child.get_process_id() == pid:
            return child
    return None


def descendants(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        yield child
        yield from descendants(child)


def main(pid, opened_file):
    app = wait_for("the program's registration on the accessibility bus", lambda: application(pid))
    window = wait_for("the main window's appearance on the bus",
                      lambda: next((c for c in descendants(app) if c.get_role_name() == "frame"), None))
    failures = []
    if window.get_name() != "Ordwell":
        failures.append(f"the window is named {window.get_name()!r}")
    seen = {}
    for control in descendants(window):
        seen.setdefault((control.get_role_name(), control.get_name()), []).append(control)
    for role, name, description in CONTROLS:
        found = seen.get((role, name), [])
        if len(found) != 1:
            failures.append(f"{len(found)} controls are a {role} named {name!r}")
        elif found[0].get_description() != description:
            failures.append(f"the {role} {name!r} is described as {found[0].get_description()!r}")

    for name, address in LINKS:
        link = seen.get(("link", name), [None])[0]
        actions = [Atspi.Action.get_action_name(link, i) for i in range(Atspi.Action.get_n_actions(link))] if link else []
        if "Press" not in actions:
            failures.append(f"the link {name!r} offers {actions}, not Press")
            continue
        Atspi.Action.do_action(link, actions.index("Press"))
    if not failures:
        expected = [address for _, address in LINKS]
        notes = Path(opened_file)

        def opened():
            return notes.read_text().split() if notes.exists() else []

        wait_for("the opening of both pages", lambda: len(opened()) >= len(expected))
        if opened() != expected:
            failures.append(f"the links opened {opened()}, expected {expected}")

    for failure in failures:
        print(f"accessibility.py: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(int(sys.argv[1]), sys.argv[2]))
