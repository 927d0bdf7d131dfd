"""Runs one share of an end-to-end test file: shard.py FILE INDEX COUNT.

The file's tests, in name order, are dealt out in turn to COUNT shares; this
runs share INDEX (from 0) with the usual unittest report and exit status.
"""

import importlib
import os
import sys
import unittest


def tests_of(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from tests_of(item)
        else:
            yield item


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: shard.py FILE INDEX COUNT")
    path, index, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    module = importlib.import_module(os.path.splitext(os.path.basename(path))[0])
    tests = sorted(tests_of(unittest.defaultTestLoader.loadTestsFromModule(module)), key=lambda t: t.id())
    share = unittest.TestSuite(tests[index::count])
    result = unittest.TextTestRunner(verbosity=1).run(share)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
