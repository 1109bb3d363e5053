#!/usr/bin/python3
"""The program as a screen reader sees it, through the accessibility bus.

  atspi_check.py walk                  no enabled control without a name, no blank
                                        key exposed, the eight answer fields there
  atspi_check.py field NAME TEXT       the field named NAME says TEXT
  atspi_check.py described NAME TEXT   the field named NAME is described as TEXT
                                        (what marking said of its answer)
  atspi_check.py press NAME             presses the button named NAME
  atspi_check.py collinear             in the window 「練習」, reads question (2)'s
                                        points A, B, C(m, c) from its text and
                                        prints m ("5", "-4/3")
  atspi_check.py practice NAME TEXT READING
                                       in 「練習」 the field named NAME says
                                        READING and is described as TEXT, the
                                        words TEXT stand under it, its ○ shows
  atspi_check.py reads WINDOW TEXT     a text in the window titled WINDOW holds TEXT
  atspi_check.py listen SECONDS FILE [UNTIL]
                                       writes the text changes announced during
                                        SECONDS into FILE (sooner once one says UNTIL)
Exit status 0 when all holds; the reasons otherwise on stderr.
"""
import re
import sys
import time
import unicodedata
from fractions import Fraction

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APP = "ichiji"
MAIN = "中２数学 １次関数問題"
PRACTICE = "練習"
# Roles a student acts on; a screen reader must be able to name each one.
CONTROLS = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM,
    Atspi.Role.RADIO_MENU_ITEM, Atspi.Role.MENU, Atspi.Role.ENTRY, Atspi.Role.TEXT, Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON, Atspi.Role.COMBO_BOX, Atspi.Role.SPIN_BUTTON, Atspi.Role.SCROLL_BAR, Atspi.Role.LINK,
}
FIELDS = {Atspi.Role.ENTRY, Atspi.Role.TEXT}


def application(wait=20.0):
    """The program's node; it joins the bus a moment after its window shows."""
    deadline = time.monotonic() + wait
    while True:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_name() == APP:
                    return app
            except GLib.Error:
                continue
        if time.monotonic() > deadline:
            sys.exit("the program is not on the accessibility bus")
        time.sleep(0.2)


def walk(node, out, depth=0):
    if node is None or depth > 40:
        return
    out.append(node)
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), out, depth + 1)


def everything():
    nodes = []
    walk(application(), nodes)
    return nodes


def text_of(node):
    if not node.get_interfaces() or "Text" not in node.get_interfaces():
        return None
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def check_walk():
    problems = []
    fields = 0
    nodes = everything()
    for node in nodes:
        role = node.get_role()
        states = node.get_state_set()
        name = (node.get_name() or "").strip()
        if role in FIELDS and states.contains(Atspi.StateType.EDITABLE):
            fields += 1
        if role not in CONTROLS:
            continue
        # A blank key is not there at all, enabled or not.
        where = node.get_parent().get_name() if node.get_parent() is not None else ""
        if role == Atspi.Role.PUSH_BUTTON and not name:
            problems.append("a button without a name is exposed (in %r)" % where)
        elif states.contains(Atspi.StateType.ENABLED) and not name:
            problems.append("an enabled %s without a name (in %r)" % (node.get_role_name(), where))
    if fields != 8:
        problems.append("%d editable answer fields, not 8" % fields)
    print("%d objects walked, %d answer fields" % (len(nodes), fields))
    return problems


def check_field(name, want):
    for node in everything():
        if node.get_role() in FIELDS and node.get_name() == name:
            said = text_of(node)
            return [] if said == want else ["%s says %r, not %r" % (name, said, want)]
    return ["no field named %s" % name]


def check_description(name, want, seconds=5.0):
    """The field's description (what marking said of its answer) is `want`."""
    said = None
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for node in everything():
            if node.get_role() in FIELDS and node.get_name() == name:
                said = node.get_description()
                if said == want:
                    return []
        time.sleep(0.2)
    return ["%s is described as %r, not %r" % (name, said, want)]


def window(title, wait=10.0):
    """The program's top-level window titled `title`, and all beneath it."""
    deadline = time.monotonic() + wait
    while True:
        app = application()
        for i in range(app.get_child_count()):
            node = app.get_child_at_index(i)
            try:
                if node is not None and node.get_name() == title:
                    nodes = []
                    walk(node, nodes)
                    return nodes
            except GLib.Error:
                continue
        if time.monotonic() > deadline:
            sys.exit("no window %r on the accessibility bus" % title)
        time.sleep(0.2)


def said(node):
    """What a screen reader reads of a node: its text, else its name."""
    try:
        return text_of(node) or node.get_name() or ""
    except GLib.Error:
        return ""


def press(name):
    for node in everything():
        if node.get_role() == Atspi.Role.PUSH_BUTTON and node.get_name() == name:
            if "Action" not in node.get_interfaces():
                return ["the button %s cannot be pressed through the bus" % name]
            Atspi.Action.do_action(node, 0)
            return []
    return ["no button named %s" % name]


def collinear():
    """Question (2) of the practice window: A, B and C(m, c) on one line; m."""
    texts = [said(n) for n in window(PRACTICE)]
    question = next((t for t in texts if "一直線上" in t), None)
    if question is None:
        return ["no question (2) in the window %s: %r" % (PRACTICE, texts)]
    plain = unicodedata.normalize("NFKC", question).replace("\u2212", "-")
    n = r"(-?\d+)"
    found = re.search(r"A\(%s,%s\).*?B\(%s,%s\).*?C\(m,%s\)" % (n, n, n, n, n), plain)
    if found is None:
        return ["the points are not in the question: %r" % question]
    x1, y1, x2, y2, y3 = (int(g) for g in found.groups())
    slope = Fraction(y2 - y1, x2 - x1)
    m = x1 + (y3 - y1) / slope
    print(m)  # Fraction prints "5" or "-4/3"
    return []


def check_practice(name, want, reading, seconds=5.0):
    """In the practice window the field `name` says `reading` and is
    described as `want`, the words under it say `want`, and the ○ beside it
    shows."""
    problems = []
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        nodes = window(PRACTICE)
        fields = [n for n in nodes if n.get_role() in FIELDS and n.get_name() == name]
        problems = []
        if not fields:
            problems.append("no field named %s in %s; there: %s" % (
                name, PRACTICE, ", ".join("%s %r" % (n.get_role_name(), n.get_name()) for n in nodes)))
        elif text_of(fields[0]) != reading:
            problems.append("%s says %r, not %r" % (name, text_of(fields[0]), reading))
        elif fields[0].get_description() != want:
            problems.append("%s is described as %r, not %r" % (name, fields[0].get_description(), want))
        if not any(n.get_role() == Atspi.Role.LABEL and said(n) == want for n in nodes):
            problems.append("no words %r in %s" % (want, PRACTICE))
        if not any(n.get_name() == "正解" and n.get_state_set().contains(Atspi.StateType.SHOWING) for n in nodes):
            problems.append("no ○ (正解) showing in %s" % PRACTICE)
        if not problems:
            return []
        time.sleep(0.2)
    return problems


def reads(title, want, seconds=5.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if any(want in said(n) for n in window(title)):
            return []
        time.sleep(0.2)
    return ["nothing in %r reads %r" % (title, want)]


def listen(seconds, path, until=None):
    heard = []

    def on_event(event):
        try:
            heard.append("%s\t%s\t%s" % (event.type, event.source.get_name(), event.any_data))
        except GLib.Error:
            return
        if until is not None and event.any_data == until:
            Atspi.event_quit()

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:text-changed:insert")
    GLib.timeout_add(int(seconds * 1000), lambda: Atspi.event_quit())
    # The caller starts typing once the listener is in place.
    with open(path + ".ready", "w"):
        pass
    Atspi.event_main()
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(heard) + "\n")
    return []


def main():
    what = sys.argv[1]
    if what == "walk":
        problems = check_walk()
    elif what == "field":
        problems = check_field(sys.argv[2], sys.argv[3])
    elif what == "described":
        problems = check_description(sys.argv[2], sys.argv[3])
    elif what == "press":
        problems = press(sys.argv[2])
    elif what == "collinear":
        problems = collinear()
    elif what == "practice":
        problems = check_practice(sys.argv[2], sys.argv[3], sys.argv[4])
    elif what == "reads":
        problems = reads(sys.argv[2], sys.argv[3])
    elif what == "listen":
        problems = listen(float(sys.argv[2]), sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    else:
        sys.exit(__doc__)
    for p in problems:
        print(p, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
