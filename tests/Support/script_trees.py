"""Small source trees on disk for the tests of the checks in scripts/."""

import subprocess
import sys
import tempfile
from pathlib import Path


def run(script, root, *args):
    """The check at `script` over the tree at `root`, its output kept."""
    return subprocess.run([sys.executable, str(script), "--root", str(root), *args],
                          capture_output=True, text=True)


def tree(files):
    """A temporary folder holding each file (relative name -> text); it goes with the object."""
    folder = tempfile.TemporaryDirectory()
    for name, text in files.items():
        path = Path(folder.name) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return folder
