"""End-to-end runs of the hidden self-update word in a build without an update source."""

import os
import shutil
import subprocess
import tempfile
import unittest

BINARY = os.environ.get("PLX_BINARY", "")


def setUpModule():
    if not (BINARY and os.access(BINARY, os.X_OK)):
        raise RuntimeError("PLX_BINARY must name the built plx")


class SelfUpdateWithoutSource(unittest.TestCase):
    def test_prints_nothing_exits_0_and_writes_nothing(self):
        # A copy of the program in a folder of its own, run from another one:
        # neither folder may gain a file (no status file, no temporary build).
        with tempfile.TemporaryDirectory() as install, tempfile.TemporaryDirectory() as work:
            program = os.path.join(install, "plx")
            shutil.copy2(BINARY, program)
            for args in (["__self-update"], ["__self-update", "--version"]):
                done = subprocess.run([program, *args], cwd=work, stdin=subprocess.DEVNULL,
                                      capture_output=True, timeout=60)
                self.assertEqual((done.returncode, done.stdout, done.stderr), (0, b"", b""), args)
            self.assertEqual(sorted(os.listdir(install)), ["plx"])
            self.assertEqual(os.listdir(work), [])
            with open(program, "rb") as copy, open(BINARY, "rb") as original:
                self.assertEqual(copy.read(), original.read())


if __name__ == "__main__":
    unittest.main()
