#!/usr/bin/env python3
"""scripts/android-check.py on a small fixture: the repository's Android project, its
JNI source and the files it is held against, copied into a temporary folder. The
fixture as copied must pass; each case then breaks one thing and the check must fail
naming it. Exits 1 on any failure.
"""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
CHECK = REPO / "scripts/android-check.py"
COPIED = [
    "android/deps.txt", "android/gradle.properties", "android/app/build.gradle",
    "android/app/braidora-android.cmake", "android/app/src/main/AndroidManifest.xml",
    "android/gradle/wrapper/gradle-wrapper.properties", "android/scripts/fetch-deps.sh",
    "scripts/cross-test.sh", "cmake/aarch64-linux-gnu.cmake", "cmake/arm-linux-gnueabihf.cmake",
    "game/promo/NDKHelperJni.cpp", "game/promo/ExitDialog.h",
]
JAVA = "android/app/src/main/java/com/quillstudio/Braidora/"
HELPER = JAVA + "AndroidNDKHelper.java"
ACTIVITY = JAVA + "BraidoraActivity.java"
JNI = "game/promo/NDKHelperJni.cpp"


def make_fixture(dest: Path):
    for rel in COPIED + [str(p.relative_to(REPO)) for p in (REPO / JAVA).glob("*.java")]:
        (dest / rel).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(REPO / rel, dest / rel)
    (dest / "CMakeLists.txt").write_text("add_library(braidora_jni SHARED a.cpp)\n")
    for d in ("engine", "hosts"):
        (dest / d).mkdir(exist_ok=True)


def edit(rel, old, new):
    def apply(root: Path):
        path = root / rel
        text = path.read_text()
        assert old in text, f"fixture: {old!r} is not in {rel}"
        path.write_text(text.replace(old, new, 1))
    return apply


def add_file(rel, text):
    def apply(root: Path):
        (root / rel).parent.mkdir(parents=True, exist_ok=True)
        (root / rel).write_text(text)
    return apply


def both(*changes):
    def apply(root: Path):
        for c in changes:
            c(root)
    return apply


JNI_NAME = "Java_com_quillstudio_Braidora_AndroidNDKHelper_CPPNativeCallHandler"

# name, the change, a text the check's output must hold
CASES = [
    ("the JNI function's name misspelt",
     edit(JNI, JNI_NAME, "Java_com_quillstudio_Braidora_AndroidNDKHelper_CppNativeCallHandler"),
     "CppNativeCallHandler matches no native method"),
    ("the Java native method renamed",
     edit(HELPER, "static native void CPPNativeCallHandler(String json);", "static native void CPPNativeCall(String json);"),
     "the native method CPPNativeCall has no JNI function"),
    ("the JNI function for another package",
     edit(JNI, JNI_NAME, "Java_com_quillstudio_braidora_AndroidNDKHelper_CPPNativeCallHandler"),
     "for the Java class com.quillstudio.braidora.AndroidNDKHelper"),
    ("the native method not static",
     edit(HELPER, "static native void CPPNativeCallHandler", "native void CPPNativeCallHandler"),
     "CPPNativeCallHandler is not static"),
    ("the native method taking another type",
     edit(HELPER, "static native void CPPNativeCallHandler(String json);", "static native void CPPNativeCallHandler(byte[] json);"),
     "does not match"),
    ("the method the game calls spelt right (the game spells it RecieveCppMessage)",
     edit(HELPER, "static void RecieveCppMessage(String json)", "static void ReceiveCppMessage(String json)"),
     "calls static RecieveCppMessage(Ljava/lang/String;)V"),
    ("the method the game calls not static",
     edit(HELPER, "static void RecieveCppMessage(String json)", "void RecieveCppMessage(String json)"),
     "no such static method"),
    ("the class the game looks up moved",
     edit(JNI, '"com/quillstudio/Braidora/AndroidNDKHelper"', '"com/quillstudio/app/AndroidNDKHelper"'),
     "android/ has no class com.quillstudio.app.AndroidNDKHelper"),
    ("a Java file in the wrong package",
     edit(JAVA + "Envelope.java", "package com.quillstudio.Braidora;", "package com.quillstudio.ads;"),
     "is not its folder"),
    ("the application id not the game's own store id",
     edit("android/app/build.gradle", "applicationId 'com.quillstudio.Braidora'", "applicationId 'com.quillstudio.braidora'"),
     "applicationId com.quillstudio.braidora"),
    ("an ABI no cross build tests",
     edit("android/gradle.properties", "braidora.abis=arm64-v8a,armeabi-v7a", "braidora.abis=arm64-v8a,armeabi-v7a,x86_64"),
     "ABI x86_64 has no ARM cross build"),
    ("a cross build gone",
     edit("scripts/cross-test.sh", "armhf) toolchain=", "armel) toolchain="),
     "does not build armhf"),
    ("an ABI written into build.gradle",
     edit("android/app/build.gradle", "abiFilters(*abiList)", "abiFilters 'arm64-v8a'"),
     "names the ABI arm64-v8a itself"),
    ("the activity loading another library",
     edit(ACTIVITY, '"SDL2_mixer", "braidora_jni"', '"SDL2_mixer", "main"'),
     "getLibraries() loads"),
    ("a library the project's CMake does not make",
     both(edit("android/gradle.properties", "braidora.libraries=braidora_jni", "braidora.libraries=braidora"),
          edit(ACTIVITY, '"braidora_jni"', '"braidora"')),
     "the library braidora is no SHARED library"),
    ("the activity not SDL's",
     edit(ACTIVITY, "extends SDLActivity", "extends Activity"),
     "does not extend SDL's activity"),
    ("a checksum cut short",
     edit("android/deps.txt", "24b574f71c87a763f50704bbb630cbe38298d544a1f890f099a4696b1d6beba4",
          "24b574f71c87a763f50704bbb630cbe38298d544a1f890f099a4696b1d6beb"),
     "SDL2's checksum is not a SHA-256"),
    ("a version bumped without its address",
     edit("android/deps.txt", "SDL2          2.30.9", "SDL2          2.30.10"),
     "does not name its version 2.30.10"),
    ("a checksum written in a second place",
     add_file("android/scripts/pins.sh", "SDL2_SHA=24b574f71c87a763f50704bbb630cbe38298d544a1f890f099a4696b1d6beba4\n"),
     "android/scripts/pins.sh: holds a checksum"),
    ("an archive named in a second place",
     add_file("scripts/get-curl.sh", "curl -O https://curl.se/download/curl-8.11.1.tar.xz\n"),
     "scripts/get-curl.sh: names curl-8.11.1.tar.xz"),
    ("the TLS library dropped",
     edit("android/deps.txt", "mbedtls ", "#mbedtls "),
     "no TLS library for curl"),
    ("SDL's Java sources copied in",
     add_file("android/app/src/main/java/org/libsdl/app/SDLActivity.java", "package org.libsdl.app;\n"),
     "SDL's Java sources come from its release"),
    ("the one Android flag missing",
     edit("android/app/build.gradle", "'-DBRAIDORA_ANDROID=ON', ", ""),
     "not given -DBRAIDORA_ANDROID=ON"),
]


def run_check(root: Path):
    r = subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="android-check-") as tmp:
        pristine = Path(tmp) / "pristine"
        make_fixture(pristine)
        code, out = run_check(pristine)
        if code != 0:
            print(f"FAILED the fixture as copied does not pass:\n{out}")
            failures += 1
        for i, (name, change, expected) in enumerate(CASES):
            root = Path(tmp) / f"case{i}"
            shutil.copytree(pristine, root)
            change(root)
            code, out = run_check(root)
            if code == 0 or expected not in out:
                print(f"FAILED {name}: exit {code}, wanted a line with {expected!r}:\n{out}")
                failures += 1
        # An unfilled checksum is reported, and is not a disagreement: fetch-deps.sh refuses it.
        root = Path(tmp) / "unfilled"
        shutil.copytree(pristine, root)
        edit("android/deps.txt", "c7ca7db48b0909743eaef34250da02c19bc61d4f1dcedd6603f109409536ab56", "TO-BE-FILLED")(root)
        code, out = run_check(root)
        if code != 0 or "curl 8.11.1: its checksum is still to be filled" not in out:
            print(f"FAILED an unfilled checksum: exit {code}:\n{out}")
            failures += 1
    print(f"{len(CASES) + 2 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
