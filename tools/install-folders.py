#!/usr/bin/env python3
"""The folders `make install` creates, so that `make uninstall` removes them
again once they are empty (and none that were there before).

  install-folders.py snapshot ROOT SNAPSHOT        before the install: the folders there already
  install-folders.py created FILES SNAPSHOT OUT    after it: the folders the installed files brought
"""
import os
import sys


def snapshot(root, out):
    folders = set()
    if os.path.isdir(root):
        for folder, subfolders, _ in os.walk(root):
            folders.add(folder)
    # The folders above the root that exist (DESTDIR may be new).
    above = os.path.dirname(os.path.abspath(root))
    while True:
        if os.path.isdir(above):
            folders.add(above)
        parent = os.path.dirname(above)
        if parent == above:
            break
        above = parent
    with open(out, "w", encoding="utf-8") as f:
        for folder in sorted(folders):
            f.write(folder + "\n")


def created(files, snap, out):
    with open(snap, encoding="utf-8") as f:
        existed = {line.rstrip("\n") for line in f if line.strip()}
    # An install over an earlier one keeps the folders that one created.
    new = set()
    if os.path.isfile(out):
        with open(out, encoding="utf-8") as f:
            new = {line.rstrip("\n") for line in f if line.strip()}
    with open(files, encoding="utf-8") as f:
        for line in f:
            path = os.path.abspath(line.rstrip("\n"))
            folder = os.path.dirname(path)
            while folder not in existed and os.path.dirname(folder) != folder:
                new.add(folder)
                folder = os.path.dirname(folder)
    with open(out, "w", encoding="utf-8") as f:
        for folder in sorted(new):
            f.write(folder + "\n")


def main(argv):
    if len(argv) == 4 and argv[1] == "snapshot":
        snapshot(argv[2], argv[3])
    elif len(argv) == 5 and argv[1] == "created":
        created(argv[2], argv[3], argv[4])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
