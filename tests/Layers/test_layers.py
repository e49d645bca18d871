#!/usr/bin/env python3
"""The layers check on small trees: what it must refuse, and the real tree."""

import importlib.util
import subprocess
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "layers.py"
sys.path.insert(0, str(ROOT / "tests" / "Support"))
import script_trees  # noqa: E402
from script_trees import tree  # noqa: E402


def run(root, *args):
    return script_trees.run(SCRIPT, root, *args)


LOW = "tl_add_library(low\n  SOURCES\n    Low.h Low.cpp\n  PUBLIC_LINK Qt6::Core)\n"
HIGH = "tl_add_library(high\n  SOURCES\n    High.h High.cpp\n  PUBLIC_LINK low)\n"


class LayersCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a downward include passes",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": '#include "Low/Low.h"\n',
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": '#include "Low/Low.h"\n'},
             None),
            ("an upward include names the file and the edge",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": '#include "High/High.h"\n',
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": ""},
             "Low/Low.cpp includes High/High.h: low does not link high"),
            ("a header no target lists belongs to its folder's library",
             {"Low/CMakeLists.txt": LOW, "Low/Low.cpp": '#include "High/Hidden.h"\n',
              "High/CMakeLists.txt": HIGH, "High/Hidden.h": ""},
             "low does not link high"),
            ("a protocol header needs its interface linked",
             {"Low/CMakeLists.txt": LOW + "tl_add_interface(lowprotocol HEADERS Protocol.h)\n",
              "Low/Protocol.h": "", "Low/Low.cpp": "",
              "High/CMakeLists.txt": HIGH, "High/High.cpp": '#include "Low/Protocol.h"\n'},
             "high does not link lowprotocol"),
            ("a cycle is refused",
             {"Low/CMakeLists.txt": LOW.replace("Qt6::Core", "high"), "Low/Low.cpp": "",
              "High/CMakeLists.txt": HIGH, "High/High.cpp": ""},
             "the links form a cycle: high -> low -> high"),
            ("a plain CMake link makes a cycle too",
             {"Low/CMakeLists.txt": LOW + "# the shared panels\ntarget_link_libraries(low PUBLIC high)\n",
              "Low/Low.cpp": "", "High/CMakeLists.txt": HIGH, "High/High.cpp": ""},
             "the links form a cycle: high -> low -> high"),
            ("so does one without PUBLIC or PRIVATE, after a generator expression",
             {"Low/CMakeLists.txt": LOW + "target_link_libraries(low $<$<CONFIG:Debug>:Qt6::Test>\n  high)\n",
              "Low/Low.cpp": "", "High/CMakeLists.txt": HIGH, "High/High.cpp": ""},
             "the links form a cycle: high -> low -> high"),
            ("a plain CMake link allows the include it brings",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": "",
              "High/CMakeLists.txt": HIGH.replace("PUBLIC_LINK low", "PUBLIC_LINK Qt6::Core") +
              "target_link_libraries(high PRIVATE low)\n",
              "High/High.h": "", "High/High.cpp": '#include "Low/Low.h"\n'},
             None),
            ("a file added with target_sources belongs to that target, not to its folder's",
             {"Low/CMakeLists.txt": LOW + "add_subdirectory(Bridge)\n", "Low/Low.cpp": "",
              "Low/Bridge/CMakeLists.txt": "target_sources(high PRIVATE Bridge.cpp)\n",
              "Low/Bridge/Bridge.cpp": '#include "High/High.h"\n',
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": ""},
             None),
            ("a source loaded on first use belongs to the target it is loaded into",
             {"Low/CMakeLists.txt": LOW + "tl_load_on_first_use(high Loader.cpp LIBRARIES mpv)\n",
              "Low/Low.cpp": "", "Low/Loader.cpp": '#include "High/High.h"\n',
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": ""},
             None),
            ("...and is checked as that target's",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": "",
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": "",
              "Side/CMakeLists.txt": "tl_add_library(side SOURCES Side.cpp)\n"
                                     "target_sources(low PRIVATE Extra.cpp)\n",
              "Side/Side.cpp": "", "Side/Extra.cpp": '#include "High/High.h"\n'},
             "Side/Extra.cpp includes High/High.h: low does not link high"),
            ("an upward include in angle brackets",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": "#include <High/High.h>\n",
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": ""},
             "Low/Low.cpp includes High/High.h: low does not link high"),
            ("an upward include without a space",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": '  #  include"High/High.h"\n',
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": ""},
             "Low/Low.cpp includes High/High.h: low does not link high"),
            ("an include beside the file is that file's, not a like-named one at the top",
             {"Low/CMakeLists.txt": LOW, "Low/Low.h": "", "Low/Low.cpp": '#include "High/High.h"\n',
              "Low/High/High.h": "",
              "High/CMakeLists.txt": HIGH, "High/High.h": "", "High/High.cpp": '#include "Low/Low.h"\n'},
             None),
            ("plain add_library and add_executable declare targets",
             {"Low/CMakeLists.txt": "add_library(low STATIC Low.cpp)\n", "Low/Low.h": "",
              "Low/Low.cpp": '#include "Tool/Tool.h"\n',
              "Tool/CMakeLists.txt": "add_executable(tool Tool.h Tool.cpp)\ntarget_link_libraries(tool low)\n",
              "Tool/Tool.h": "", "Tool/Tool.cpp": '#include "Low/Low.h"\n'},
             "Low/Low.cpp includes Tool/Tool.h: low does not link tool"),
        ]
        for name, files, error in cases:
            with self.subTest(name), tree(files) as root:
                result = run(root, "check")
                if error is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(error, result.stderr)

    def test_architecture_copy_must_match(self):
        files = {"Low/CMakeLists.txt": LOW, "Low/Low.cpp": "",
                 "High/CMakeLists.txt": HIGH, "High/High.cpp": ""}
        with tree(files) as root:
            diagram = run(root, "diagram").stdout.strip()
            self.assertLess(diagram.index("high"), diagram.index("low "))
            doc = Path(root) / "ARCHITECTURE.md"
            doc.write_text("<!-- layers: generated by scripts/layers.py diagram -->\n" + diagram +
                           "\n<!-- end of layers -->\n")
            self.assertEqual(run(root, "check", "--architecture", str(doc)).returncode, 0)
            doc.write_text(doc.read_text().replace("links low", "links nothing"))
            result = run(root, "check", "--architecture", str(doc))
            self.assertEqual(result.returncode, 1)
            self.assertIn("not the one the links give", result.stderr)

    def test_this_checkout(self):
        result = subprocess.run([sys.executable, str(SCRIPT), "check", "--architecture",
                                 str(ROOT / "ARCHITECTURE.md")], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_companions_stay_below_the_window_half(self):
        # What a file manager or the program starts as a helper links the platform layer's lower
        # half only: the widgets, the player and the desktop session's services stay out.
        spec = importlib.util.spec_from_file_location("layers", SCRIPT)
        layers = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(layers)
        targets = layers.read_targets()
        companions = ["tessellaray-thumbnailer", "tessellaray-extract", "com.tessellaray.Tessellaray.Stillpress",
                      "com.tessellaray.Tessellaray.Reelpress", "com.tessellaray.Tessellaray.WMVshim",
                      "pinwheel", "shared"]
        for name in companions:
            with self.subTest(name):
                self.assertIn(name, targets)
                reach = layers.closure(targets, name)
                self.assertIn("platform", reach)
                self.assertNotIn("platformdesktop", reach)


if __name__ == "__main__":
    unittest.main()
