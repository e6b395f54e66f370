#!/usr/bin/env python3
"""android/app/braidora-android.cmake, the hook Gradle's native build reads after the
project's project() line, on the project's real CMake files. No NDK is here, so the
project is only configured (never built), as the NDK's toolchain would be seen by it
(ANDROID and ANDROID_ABI set), against a stand-in folder of built libraries holding this
machine's pkg-config files. Checked: the app's library goes to the folder the Android
plugin packs; the libraries are looked up in the ABI's folder alone; a missing folder
or library says what to do. Everything happens in a temporary folder. Exits 1 on any failure.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from checks import Checks

REPO = Path(__file__).resolve().parents[2]
HOOK = REPO / "android/app/braidora-android.cmake"
# Every module the phone build asks pkg-config for (the SDL platform layer's too).
MODULES = ["jansson", "sqlite3", "libcurl", "sdl2", "SDL2_image", "SDL2_mixer", "libpng", "zlib"]
check = Checks()


def pc_dir(module):
    return subprocess.run(["pkg-config", "--variable=pcfiledir", module], capture_output=True, text=True,
                          check=True).stdout.strip()


def deps_folder(tmp: Path, modules, built=True):
    prefix = tmp / "deps" / "arm64-v8a"
    (prefix / "lib/pkgconfig").mkdir(parents=True)
    if built:
        (prefix / ".built").write_text("stand-in\n")
    # pkg-config wants every module a module requires, privately too, in the same folder.
    todo, seen = list(modules), set()
    while todo:
        m = todo.pop()
        if m in seen:
            continue
        seen.add(m)
        shutil.copy(Path(pc_dir(m)) / f"{m}.pc", prefix / "lib/pkgconfig")
        needs = subprocess.run(["pkg-config", "--print-requires", "--print-requires-private", m],
                               capture_output=True, text=True, check=True).stdout.split()
        todo += [n for n in needs if n[0].isalpha() and n not in seen]
    return tmp / "deps"


def configure(tmp: Path, deps: Path, libraries="braidora_jni"):
    apk = tmp / "apk-libs"
    r = subprocess.run(
        ["cmake", "-S", str(REPO), "-B", str(tmp / "build"), "-DANDROID=ON", "-DANDROID_ABI=arm64-v8a",
         f"-DCMAKE_PROJECT_braidora_INCLUDE={HOOK}", f"-DBRAIDORA_ANDROID_DEPS={deps}",
         f"-DBRAIDORA_ANDROID_LIBRARIES={libraries}", f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={apk}",
         "-DBRAIDORA_ANDROID=ON", "-DBRAIDORA_DESKTOP=OFF", "-DBRAIDORA_TESTS=OFF"],
        capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr, apk


def main():
    with tempfile.TemporaryDirectory(prefix="cmake-hook-") as t:
        tmp = Path(t) / "ok"
        code, out, apk = configure(tmp, deps_folder(tmp, MODULES))
        check(code == 0, "the project configures with the hook", out)
        link = next((tmp / "build").rglob("braidora_jni.dir/link.txt"), None)
        text = link.read_text() if link else ""
        check(f"{apk}/libbraidora_jni.so" in text, "the app's library is linked into the plugin's folder", text)

        tmp = Path(t) / "missing"
        code, out, _ = configure(tmp, deps_folder(tmp, [m for m in MODULES if m != "libcurl"]))
        check(code != 0 and "libcurl" in out,
              "a library missing from the ABI's folder fails, though this machine has it", out)

        tmp = Path(t) / "unbuilt"
        code, out, _ = configure(tmp, deps_folder(tmp, MODULES, built=False))
        check(code != 0 and "braidoraNativeDeps" in out, "an ABI not built yet says how to build it", out)

        tmp = Path(t) / "unknown"
        code, out, _ = configure(tmp, deps_folder(tmp, MODULES), libraries="braidora_jni;main")
        check(code != 0 and "has no library main" in out, "a library the project does not make is named", out)
    return check.summary()


if __name__ == "__main__":
    sys.exit(main())
