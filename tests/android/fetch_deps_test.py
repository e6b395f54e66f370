#!/usr/bin/env python3
"""android/scripts/fetch-deps.sh against archives on the local disk (file:// addresses,
so no network is needed): a checked archive is unpacked once; one whose checksum differs
or is still TO-BE-FILLED is refused, and nothing of it is left to build from. Everything
happens in a temporary folder. Exits 1 on any failure.
"""
import hashlib
import shutil
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

from checks import Checks

REPO = Path(__file__).resolve().parents[2]
check = Checks()


def archive(folder: Path, name: str) -> Path:
    src = folder / f"{name}-src" / f"{name}-1.0"
    src.mkdir(parents=True)
    (src / "CMakeLists.txt").write_text(f"project({name} C)\n")
    out = folder / f"{name}-1.0.tar.gz"
    with tarfile.open(out, "w:gz") as t:
        t.add(src, arcname=f"{name}-1.0")
    return out


def fixture(tmp: Path, lines) -> Path:
    android = tmp / "android"
    (android / "scripts").mkdir(parents=True)
    shutil.copy(REPO / "android/scripts/fetch-deps.sh", android / "scripts/")
    (android / "deps.txt").write_text("# name version sha256 url\n" + "".join(l + "\n" for l in lines))
    return android


def fetch(android: Path):
    r = subprocess.run(["bash", str(android / "scripts/fetch-deps.sh")], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    with tempfile.TemporaryDirectory(prefix="fetch-deps-") as t:
        tmp = Path(t)
        good = archive(tmp, "good")
        sha = hashlib.sha256(good.read_bytes()).hexdigest()

        android = fixture(tmp / "ok", [f"good 1.0 {sha} file://{good}"])
        code, out = fetch(android)
        src = android / "build/deps/src/good"
        check(code == 0 and (src / "CMakeLists.txt").is_file(), "a checked archive is unpacked", out)
        # Kept once checked: a second run needs neither the address nor a new unpacking.
        good.rename(tmp / "moved.tar.gz")
        (src / "marker").write_text("kept")
        code, out = fetch(android)
        check(code == 0 and (src / "marker").is_file(), "a second run keeps what it checked", out)
        (tmp / "moved.tar.gz").rename(good)

        android = fixture(tmp / "wrong", [f"good 1.0 {'0' * 64} file://{good}"])
        code, out = fetch(android)
        check(code == 1 and "refused" in out and sha in out, "an archive with another checksum is refused", out)
        downloads = android / "build/deps/downloads"
        check(not any(downloads.iterdir()), "the refused archive is not kept", out)
        check(not (android / "build/deps/src/good").exists(), "nothing of it is unpacked", out)

        android = fixture(tmp / "unfilled", [f"good 1.0 TO-BE-FILLED file://{good}"])
        code, out = fetch(android)
        check(code == 1 and "fill it in" in out, "an unfilled checksum is refused", out)
        check(not (android / "build/deps/downloads/good-1.0.tar.gz").exists(), "nothing is downloaded for it", out)
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
