"""The tally the Android project's test scripts keep: each check passes or prints
what failed with the end of its output; the script exits with 1 when any failed."""


class Checks:
    def __init__(self, detail_chars=3000):
        self.passed = 0
        self.failures = 0
        self.detail_chars = detail_chars

    def __call__(self, ok, what, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failures += 1
            print(f"FAILED {what}\n{detail[-self.detail_chars:]}")

    def summary(self):
        print(f"{self.passed} passed, {self.failures} failed")
        return 1 if self.failures else 0
