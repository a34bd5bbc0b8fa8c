#!/usr/bin/env python3
"""Fails when a text the program shows has no French.

Usage: check_translations.py LUPDATE SOURCE_ROOT TS_FILE...

Each TS_FILE is <folder>/<folder>_fr.ts. Two checks, each naming what fails:
1. every message of the file is translated: not empty (each plural form
   neither), not marked unfinished, obsolete or vanished;
2. the file holds every text of its folder's sources as they are now: the
   file is brought up to date from the sources in a copy, by lupdate as the
   build runs it, and the copy must still pass check 1 (a text new in the
   sources comes in unfinished, one gone from them is marked vanished).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def untranslated(ts_path):
    """The messages of a .ts file that have no finished French, as lines."""
    faults = []
    root = ElementTree.parse(ts_path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            forms = translation.findall("numerusform") if translation is not None else []
            texts = [form.text for form in forms] if message.get("numerus") == "yes" else [
                translation.text if translation is not None else None]
            if kind in ("unfinished", "obsolete", "vanished", "missing"):
                faults.append(f"{name}: {source!r} is {kind}")
            elif not texts or any(not text for text in texts):
                faults.append(f"{name}: {source!r} has an empty translation")
    return faults


def main():
    lupdate, source_root, ts_files = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        for ts_path in ts_files:
            folder = os.path.dirname(ts_path)
            faults = untranslated(ts_path)
            copy = os.path.join(scratch, os.path.basename(ts_path))
            shutil.copyfile(ts_path, copy)
            sources = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                             if name.endswith((".cpp", ".h")))
            run = subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                                  "-source-language", "en", "-target-language", "fr",
                                  "-I", source_root, *sources, "-ts", copy],
                                 capture_output=True, text=True)
            if run.returncode != 0:
                faults.append("lupdate failed: " + run.stderr.strip())
            else:
                faults += [f"not in the sources as they are: {fault}" for fault in untranslated(copy)
                           if fault not in faults]
            for fault in faults:
                print(f"{os.path.relpath(ts_path, source_root)}: {fault}")
            failed = failed or bool(faults)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
