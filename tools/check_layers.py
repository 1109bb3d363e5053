#!/usr/bin/env python3
"""Checks the include structure of the tree.

Every quoted include names its file from the repository root
("problems/marking.h"), so it says where it comes from.  A folder's core
library (the files at the top of the folder) needs Qt Core only and never
includes a window ("<folder>/ui/..."); a folder's windows include their own
core, the cores below it and the platform's widget services, never the
windows of another folder; only app/ knows the windows of every folder.

Usage: check_layers.py [ROOT]; prints each broken rule, exit status 1 when any.
"""
import os
import re
import sys

# What each folder's core may include, besides itself and the platform.
CORE_MAY_USE = {
    "platform": set(),
    "storage": set(),
    "editor": set(),
    "problems": {"editor", "storage"},
    "explain": {"storage"},
    "startup": {"storage"},
    "report": {"editor", "problems", "storage"},
    "mainwindow": {"editor", "problems", "startup", "storage", "explain"},
    "contentcheck": {"editor", "problems", "storage", "explain"},
}
SOURCE_FOLDERS = set(CORE_MAY_USE) | {"app"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Headers the build writes (found on the build folder's include path).
GENERATED = {"version.h"}


def layer_of(path):
    parts = path.split("/")
    return parts[0], len(parts) > 2 and parts[1] == "ui"


def check(root):
    problems = []
    for folder in sorted(SOURCE_FOLDERS):
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                with open(os.path.join(root, path), encoding="utf-8") as f:
                    text = f.read()
                owner, is_ui = layer_of(path)
                for included in INCLUDE.findall(text):
                    if included in GENERATED or included.endswith(".moc"):
                        continue
                    if not os.path.isfile(os.path.join(root, included)):
                        problems.append(f"{path}: \"{included}\" is not a path from the repository root")
                        continue
                    target, target_ui = layer_of(included)
                    if target == "tests" or target not in SOURCE_FOLDERS:
                        problems.append(f"{path}: includes {included}, which is not program code")
                        continue
                    if owner == "app" or target == owner and (is_ui or not target_ui):
                        continue
                    if target == "app":
                        problems.append(f"{path}: includes {included}: only app/ knows app/")
                    elif target_ui and not is_ui:
                        problems.append(f"{path}: a core file includes the window file {included}")
                    elif target_ui and target != owner and target != "platform":
                        problems.append(f"{path}: includes {included}, a window of another folder")
                    elif not target_ui and target != "platform" and target != owner \
                            and target not in CORE_MAY_USE.get(owner, set()):
                        problems.append(f"{path}: {owner}/ may not include {included}")
    return problems


if __name__ == "__main__":
    found = check(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    for line in found:
        print(line)
    sys.exit(1 if found else 0)
