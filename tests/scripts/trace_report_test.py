#!/usr/bin/env python3
"""scripts/trace-report.py on small traces: the page it writes, and what it does with
lines that are not events and with trace text that looks like markup."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "trace-report.py")


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


def embedded(page, name):
    start = page.index("const %s = " % name) + len("const %s = " % name)
    return json.loads(page[start:page.index(";\n", start)].replace("<\\/", "</"))


class TraceReportTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write_trace(self, lines):
        with open(self.path("trace.jsonl"), "w") as f:
            f.write("\n".join(lines) + "\n")
        return self.path("trace.jsonl")

    def test_lanes_bands_and_fields_of_a_run(self):
        trace = self.write_trace([
            '{"t":0.0000,"type":"scene","name":"Policy"}',
            '{"t":0.0000,"type":"setting","key":"touchState","value":true}',
            'not json at all',
            '{"t":"soon","type":"log","text":"a time that is not a number"}',
            '{"t":0.4000,"type":"scene","name":"Splash"}',
            '{"t":0.9000,"type":"log","text":"</script><script>alert(1)</script> __END__"}',
            '{"t":1.5000,"type":"custom-kind","n":3}',
        ])
        result = run(trace, self.path("out.html"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("5 events (2 unreadable lines left out)", result.stdout)
        with open(self.path("out.html")) as f:
            page = f.read()
        # The only end of a script element is the page's own.
        self.assertEqual(page.count("</script>"), 1)
        events = embedded(page, "events")
        self.assertEqual([e["type"] for e in events], ["scene", "setting", "scene", "log", "custom-kind"])
        self.assertEqual(events[3]["text"], "</script><script>alert(1)</script> __END__",
                         "the trace's text comes back as it was")
        self.assertEqual(embedded(page, "lanes"), ["scene", "setting", "log", "custom-kind"],
                         "known types in their order, others after")
        self.assertEqual(embedded(page, "bands"), [[0.0, 0.4, "Policy"], [0.4, 1.5, "Splash"]])
        self.assertFalse([n for n in os.listdir(self.dir.name) if n.startswith(".trace-report-")],
                         "no temporary file is left")

    def test_an_empty_trace_gives_a_page_and_bad_calls_a_message(self):
        trace = self.write_trace([])
        self.assertEqual(run(trace, self.path("empty.html")).returncode, 0)
        self.assertEqual(embedded(open(self.path("empty.html")).read(), "events"), [])
        missing = run(self.path("nothing.jsonl"), self.path("x.html"))
        self.assertEqual(missing.returncode, 1)
        self.assertIn("nothing.jsonl", missing.stderr)
        self.assertFalse(os.path.exists(self.path("x.html")))
        unwritable = run(trace, self.path("no-such-folder/x.html"))
        self.assertEqual(unwritable.returncode, 1)
        self.assertIn("no-such-folder", unwritable.stderr)
        self.assertEqual(run(trace).returncode, 2)


if __name__ == "__main__":
    unittest.main()
