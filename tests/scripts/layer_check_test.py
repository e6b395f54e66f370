#!/usr/bin/env python3
"""scripts/check-layers.py on a small tree of its own: an include downwards passes; one
upwards, one beside, one into a folder the order does not name, one from the game into
a program, one from the engine into the game and one between the host and the build
tools each fail with the file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

LAYERS = """# top first
app
screens
chapters
promo base
settings
"""


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.write("game/layers.txt", LAYERS)
        # Every layer includes its own folder and the ones below: all of it holds.
        self.write("game/app/App.cpp", '#include "game/app/App.h"\n#include "game/screens/Menu.h"\n')
        self.write("game/app/App.h", "#pragma once\n")
        self.write("game/screens/Menu.h", '#pragma once\n#include "game/chapters/One.h"\n#include <vector>\n')
        self.write("game/chapters/One.h", '#pragma once\n#include "game/base/Layer.h"\n#include "game/promo/Feed.h"\n')
        self.write("game/base/Layer.h", '#pragma once\n#include "game/settings/Keys.h"\n#include "engine/nodes/Node.h"\n')
        self.write("game/promo/Feed.h", '#pragma once\n#include "game/settings/Keys.h"\n')
        self.write("game/settings/Keys.h", "#pragma once\n")
        self.write("engine/nodes/Node.h", '#pragma once\n#include "engine/base/Value.h"\n')

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def run_check(self):
        return subprocess.run([sys.executable, SCRIPT, self.dir.name], capture_output=True, text=True)

    def test_includes_that_run_downwards_pass(self):
        result = self.run_check()
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("runs downwards", result.stdout)

    def test_every_include_against_the_order_is_named_with_its_line(self):
        cases = [
            ("game/chapters/Two.cpp", '#include "game/chapters/One.h"\n#include "game/screens/Menu.h"\n',
             'game/chapters/Two.cpp:2: includes "game/screens/Menu.h", a layer above chapters'),
            ("game/settings/More.h", '#pragma once\n#include "game/app/App.h"\n',
             'game/settings/More.h:2: includes "game/app/App.h", a layer above settings'),
            ("game/base/Banner.cpp", '#include "game/promo/Feed.h"\n',
             'game/base/Banner.cpp:1: includes "game/promo/Feed.h", a layer beside base'),
            ("game/promo/Panel.cpp", '  #  include "game/base/Layer.h"\n',
             'game/promo/Panel.cpp:1: includes "game/base/Layer.h", a layer beside promo'),
            ("game/screens/Map.cpp", '#include "game/widgets/Hand.h"\n',
             'game/screens/Map.cpp:1: includes "game/widgets/Hand.h", from no layer'),
            ("game/app/Host.cpp", '#include "hosts/desktop/Host.h"\n',
             'game/app/Host.cpp:1: includes "hosts/desktop/Host.h", a program above the game'),
            ("engine/nodes/Sprite.cpp", '#include "engine/nodes/Node.h"\n#include "game/base/Layer.h"\n',
             'engine/nodes/Sprite.cpp:2: includes "game/base/Layer.h", above the engine'),
            ("hosts/desktop/Side.cpp", '#include "engine/nodes/Node.h"\n#include "tools/assetgen/Font.h"\n',
             'hosts/desktop/Side.cpp:2: includes "tools/assetgen/Font.h", a build tool or a test, beside the host'),
            ("tools/assetgen/Gen.cpp", '#include "hosts/desktop/Host.h"\n',
             'tools/assetgen/Gen.cpp:1: includes "hosts/desktop/Host.h", the host or a test, beside the tools'),
            ("game/widgets/Hand.h", '#pragma once\n',
             "game/widgets/Hand.h: its folder game/widgets is not in game/layers.txt"),
        ]
        for name, text, fault in cases:
            with self.subTest(name=name):
                self.write(name, text)
                result = self.run_check()
                os.remove(os.path.join(self.dir.name, name))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(fault, result.stdout)

    def test_a_broken_order_file_fails_and_says_so(self):
        self.write("game/layers.txt", "app\nscreens app\n")
        result = self.run_check()
        self.assertEqual(result.returncode, 1)
        self.assertIn("app is named twice", result.stdout)


if __name__ == "__main__":
    unittest.main()
