#!/usr/bin/env python3
"""Holds the Android project (android/) against the native code, since no Android SDK
or NDK is here to build it: the ABIs, the libraries the activity loads, the Java
package and application id, the JNI names both ways, and the one list of the fetched
libraries' versions and checksums. Prints every disagreement and exits 1 if there is
any; cheap enough for every CI run.

Usage: scripts/android-check.py [--root DIR]      (DIR: the repository, by default this one)
"""
import argparse
import re
import sys
from pathlib import Path

# Each ABI the app is built for, with the ARM cross build here that builds the same code
# for its processor and plays the game under emulation (scripts/cross-test.sh).
ABI_CROSS_BUILDS = {
    "arm64-v8a": ("arm64", "cmake/aarch64-linux-gnu.cmake"),
    "armeabi-v7a": ("armhf", "cmake/arm-linux-gnueabihf.cmake"),
}
# The libraries SDL's activity loads before the game's, each built by build-deps.sh.
SDL_LIBRARIES = ["SDL2", "SDL2_image", "SDL2_mixer"]
# What deps.txt must hold: the libraries the game links, with a TLS library for curl.
REQUIRED_DEPS = ["SDL2", "SDL2_image", "SDL2_mixer", "sqlite", "jansson", "curl"]
TLS_LIBRARIES = ["mbedtls", "openssl", "wolfssl"]
# The only files where a checksum may be written: the fetched libraries' list, and
# Gradle's own pin of itself (read from there by fetch-deps.sh too).
CHECKSUM_FILES = ["android/deps.txt", "android/gradle/wrapper/gradle-wrapper.properties"]
# The native code that ships; tests' natives are not the app's.
NATIVE_DIRS = ["engine", "game", "hosts"]
NATIVE_SUFFIXES = {".cpp", ".cc", ".c", ".h", ".hpp"}

# JNI types of native parameters and results, as Java writes them.
JNI_TYPES = {
    "void": "void", "jboolean": "boolean", "jbyte": "byte", "jchar": "char", "jshort": "short",
    "jint": "int", "jlong": "long", "jfloat": "float", "jdouble": "double", "jstring": "String",
    "jobject": "Object", "jbyteArray": "byte[]", "jintArray": "int[]", "jobjectArray": "Object[]",
}
# Java types in method signatures.
JAVA_SIGNATURE = {
    "void": "V", "boolean": "Z", "byte": "B", "char": "C", "short": "S", "int": "I", "long": "J",
    "float": "F", "double": "D", "String": "Ljava/lang/String;", "Object": "Ljava/lang/Object;",
}


class Check:
    def __init__(self, root: Path):
        self.root = root
        self.problems = []
        self.notes = []

    def fail(self, text):
        self.problems.append(text)

    def read(self, rel):
        path = self.root / rel
        try:
            return path.read_text(encoding="utf-8")
        except OSError as e:
            self.fail(f"{rel}: cannot be read ({e.strerror})")
            return ""


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def properties(text):
    out = {}
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#") or "=" not in line:
            continue
        k, v = line.split("=", 1)
        out[k.strip()] = v.strip()
    return out


def java_signature(type_name):
    if type_name.endswith("[]"):
        return "[" + java_signature(type_name[:-2])
    return JAVA_SIGNATURE.get(type_name, "L" + type_name.replace(".", "/") + ";")


def jni_unmangle(mangled):
    """Java_a_b_C_m -> ("a.b.C", "m"), undoing JNI's escapes (_1 _, _2 ;, _3 [, _0xxxx)."""
    parts, cur, i = [], "", 0
    while i < len(mangled):
        c = mangled[i]
        if c == "_" and i + 1 < len(mangled) and mangled[i + 1] in "0123":
            k = mangled[i + 1]
            if k == "0":
                cur += chr(int(mangled[i + 2:i + 6], 16))
                i += 6
                continue
            cur += {"1": "_", "2": ";", "3": "["}[k]
            i += 2
        elif c == "_":
            parts.append(cur)
            cur = ""
            i += 1
        else:
            cur += c
            i += 1
    parts.append(cur)
    return ".".join(parts[:-1]), parts[-1]


class JavaClass:
    def __init__(self, rel, text):
        self.rel = rel
        self.text = text
        body = strip_comments(text)
        m = re.search(r"^\s*package\s+([\w.]+)\s*;", body, re.M)
        self.package = m.group(1) if m else None
        self.name = Path(rel).stem
        self.full = f"{self.package}.{self.name}" if self.package else self.name
        self.methods = []  # (modifiers, result, name, [param types])
        for m in re.finditer(r"((?:\b(?:public|protected|private|static|final|native|synchronized)\s+)+)"
                             r"([\w.\[\]]+)\s+(\w+)\s*\(([^)]*)\)", body):
            mods = set(m.group(1).split())
            params = [p.strip() for p in m.group(4).split(",") if p.strip()]
            types = [re.sub(r"\s+\w+$", "", re.sub(r"\bfinal\s+", "", p)).replace(" ", "") for p in params]
            self.methods.append((mods, m.group(2), m.group(3), types))
        self.extends = re.search(r"\bclass\s+" + re.escape(self.name) + r"\s+extends\s+([\w.]+)", body)

    def natives(self):
        return [m for m in self.methods if "native" in m[0]]

    def find(self, name):
        return [m for m in self.methods if m[2] == name]


def check_package_and_classes(ck, gradle, manifest, java):
    namespace = re.search(r"\bnamespace\s+['\"]([\w.]+)['\"]", gradle)
    app_id = re.search(r"\bapplicationId\s+['\"]([\w.]+)['\"]", gradle)
    if not namespace:
        ck.fail("android/app/build.gradle: no namespace")
        return None
    package = namespace.group(1)
    for cls in java.values():
        expected_dir = "android/app/src/main/java/" + (cls.package or "").replace(".", "/")
        if str(Path(cls.rel).parent) != expected_dir:
            ck.fail(f"{cls.rel}: its package {cls.package} is not its folder")
        if cls.package != package:
            ck.fail(f"{cls.rel}: package {cls.package}, but the app's namespace is {package}")
    own_id = re.search(r'kOwnStoreId\s*=\s*"([^"]+)"', ck.read("game/promo/ExitDialog.h"))
    if not app_id:
        ck.fail("android/app/build.gradle: no applicationId")
    elif own_id and app_id.group(1) != own_id.group(1):
        ck.fail(f"android/app/build.gradle: applicationId {app_id.group(1)}, but the game opens its own "
                f"store page as {own_id.group(1)} (game/promo/ExitDialog.h)")
    activities = re.findall(r"<activity\b[^>]*android:name=\"([\w.]+)\"", manifest)
    if len(activities) != 1:
        ck.fail(f"android/app/src/main/AndroidManifest.xml: {len(activities)} activities, not one")
    for a in activities:
        full = package + a if a.startswith(".") else a
        cls = java.get(full)
        if not cls:
            ck.fail(f"AndroidManifest.xml: the activity {full} has no source in android/app/src/main/java")
        elif not cls.extends or cls.extends.group(1) not in ("SDLActivity", "org.libsdl.app.SDLActivity"):
            ck.fail(f"{cls.rel}: the activity does not extend SDL's activity (org.libsdl.app.SDLActivity)")
        else:
            return cls
    return None


def check_abis(ck, props, gradle, cross_test):
    abis = [a.strip() for a in props.get("braidora.abis", "").split(",") if a.strip()]
    if not abis:
        ck.fail("android/gradle.properties: no braidora.abis")
    for abi in abis:
        if abi not in ABI_CROSS_BUILDS:
            ck.fail(f"android/gradle.properties: ABI {abi} has no ARM cross build here that tests its code "
                    f"(known: {', '.join(ABI_CROSS_BUILDS)})")
            continue
        target, toolchain = ABI_CROSS_BUILDS[abi]
        if not (ck.root / toolchain).is_file():
            ck.fail(f"ABI {abi}: its cross build's toolchain {toolchain} is missing")
        if not re.search(r"^\s*" + re.escape(target) + r"\)\s*toolchain=" + re.escape(toolchain), cross_test, re.M):
            ck.fail(f"ABI {abi}: scripts/cross-test.sh does not build {target} with {toolchain}")
    for key in ("braidora.abis", "braidora.minSdk", "braidora.libraries"):
        if f"'{key}'" not in gradle:
            ck.fail(f"android/app/build.gradle does not read {key} from gradle.properties")
    for abi in ABI_CROSS_BUILDS:
        if abi in gradle:
            ck.fail(f"android/app/build.gradle names the ABI {abi} itself: the ABIs are gradle.properties' braidora.abis")
    if not re.fullmatch(r"\d+", props.get("braidora.minSdk", "")):
        ck.fail("android/gradle.properties: braidora.minSdk is not an API level")
    return abis


def cmake_shared_libraries(ck):
    names = set()
    for path in ck.root.rglob("CMakeLists.txt"):
        rel = path.relative_to(ck.root).as_posix()
        if rel.startswith(("build", "android/", "tests/", "out/")):
            continue
        for m in re.finditer(r"add_library\(\s*([\w-]+)\s+SHARED\b", path.read_text(encoding="utf-8")):
            names.add(m.group(1))
    return names


def check_libraries(ck, props, gradle, activity):
    game_libs = [a.strip() for a in props.get("braidora.libraries", "").split(",") if a.strip()]
    if not game_libs:
        ck.fail("android/gradle.properties: no braidora.libraries")
    shared = cmake_shared_libraries(ck)
    for lib in game_libs:
        if lib not in shared:
            ck.fail(f"android/gradle.properties: the library {lib} is no SHARED library of the project's CMake "
                    f"(it has: {', '.join(sorted(shared)) or 'none'})")
    if "targets(*gameLibraries)" not in gradle:
        ck.fail("android/app/build.gradle: the native build's targets are not braidora.libraries")
    if activity is None:
        return
    m = re.search(r"String\[\]\s+getLibraries\s*\(\s*\)\s*\{\s*return\s+new\s+String\[\]\s*\{([^}]*)\}",
                  strip_comments(activity.text))
    if not m:
        ck.fail(f"{activity.rel}: no getLibraries() returning the libraries to load")
        return
    loaded = re.findall(r'"([^"]+)"', m.group(1))
    want = SDL_LIBRARIES + game_libs
    if loaded != want:
        ck.fail(f"{activity.rel}: getLibraries() loads {loaded}, but SDL's and gradle.properties' are {want}")


def native_sources(ck):
    for d in NATIVE_DIRS:
        for path in sorted((ck.root / d).rglob("*")):
            if path.suffix in NATIVE_SUFFIXES and path.is_file():
                yield path.relative_to(ck.root).as_posix(), path.read_text(encoding="utf-8", errors="replace")


def check_jni(ck, java):
    exported = {}
    calls_into_java = []
    for rel, text in native_sources(ck):
        body = strip_comments(text)
        for m in re.finditer(r"JNIEXPORT\s+(\w+)\s+JNICALL\s+(Java_\w+)\s*\(([^)]*)\)", body):
            params = [re.sub(r"\s*\b\w+\s*$", "", p.strip()) if len(p.split()) > 1 or "*" in p else p.strip()
                      for p in m.group(3).split(",")]
            params = [p.replace(" ", "") for p in params]
            exported[m.group(2)] = (rel, m.group(1), params)
        helper_classes = sorted(set(re.findall(r'"((?:\w+/){2,}[A-Z]\w*)"', body)))
        for m in re.finditer(r'GetStaticMethodID\([^,]+,\s*"(\w+)"\s*,\s*"([^"]+)"\s*\)', body):
            calls_into_java.append((rel, helper_classes, m.group(1), m.group(2)))

    bound = set()
    for symbol, (rel, result, params) in exported.items():
        class_name, method = jni_unmangle(symbol[len("Java_"):])
        if class_name.startswith("org.libsdl."):
            continue  # SDL's own classes, from its release: SDL's code answers for them
        cls = java.get(class_name)
        if not cls:
            ck.fail(f"{rel}: {symbol} is for the Java class {class_name}, which android/ does not have")
            continue
        found = [m for m in cls.natives() if m[2] == method]
        if not found:
            ck.fail(f"{rel}: {symbol} matches no native method {method} of {cls.rel}")
            continue
        mods, java_result, _, java_params = found[0]
        bound.add((class_name, method))
        want_static = len(params) > 1 and params[1] == "jclass"
        if ("static" in mods) != want_static:
            ck.fail(f"{cls.rel}: {method} is {'static' if 'static' in mods else 'not static'}, but {symbol} "
                    f"takes a {params[1] if len(params) > 1 else 'nothing'}")
        native_types = [JNI_TYPES.get(p, p) for p in params[2:]]
        if native_types != java_params or JNI_TYPES.get(result, result) != java_result:
            ck.fail(f"{cls.rel}: {java_result} {method}({', '.join(java_params)}) does not match {symbol}'s "
                    f"{JNI_TYPES.get(result, result)} ({', '.join(native_types)})")
    for cls in java.values():
        for mods, _, name, _ in cls.natives():
            if (cls.full, name) not in bound:
                ck.fail(f"{cls.rel}: the native method {name} has no JNI function in the native code "
                        f"(Java_{cls.full.replace('_', '_1').replace('.', '_')}_{name.replace('_', '_1')})")

    for rel, classes, name, signature in calls_into_java:
        if len(classes) != 1:
            ck.fail(f"{rel}: calls {name} in Java, but names {len(classes)} Java classes, not one")
            continue
        class_name = classes[0].replace("/", ".")
        cls = java.get(class_name)
        if not cls:
            ck.fail(f"{rel}: calls {class_name}.{name}, but android/ has no class {class_name}")
            continue
        found = [m for m in cls.find(name) if "static" in m[0] and "native" not in m[0]]
        sigs = ["(" + "".join(java_signature(t) for t in m[3]) + ")" + java_signature(m[1]) for m in found]
        if signature not in sigs:
            ck.fail(f"{rel}: calls static {name}{signature} of {class_name}, but {cls.rel} has "
                    f"{', '.join(name + s for s in sigs) or 'no such static method'}")


def version_in_url(version, url):
    if version in url:
        return True
    parts = version.split(".")
    # SQLite writes 3.46.1 as 3460100 in its archive names.
    return len(parts) == 3 and all(p.isdigit() for p in parts) and \
        f"{parts[0]}{int(parts[1]):02d}{int(parts[2]):02d}00" in url


def check_deps(ck):
    text = ck.read("android/deps.txt")
    names, archives = [], []
    for n, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        fields = line.split()
        if len(fields) != 4:
            ck.fail(f"android/deps.txt:{n}: not \"name version sha256 url\"")
            continue
        name, version, sha, url = fields
        if name in names:
            ck.fail(f"android/deps.txt:{n}: {name} is listed twice")
        names.append(name)
        archives.append(url.rsplit("/", 1)[-1])
        if sha == "TO-BE-FILLED":
            ck.notes.append(f"{name} {version}: its checksum is still to be filled; fetch-deps.sh refuses it")
        elif not re.fullmatch(r"[0-9a-f]{64}", sha):
            ck.fail(f"android/deps.txt:{n}: {name}'s checksum is not a SHA-256 (64 hex digits)")
        if not url.startswith("https://"):
            ck.fail(f"android/deps.txt:{n}: {name} is not fetched over https")
        if not version_in_url(version, url):
            ck.fail(f"android/deps.txt:{n}: {name}'s address does not name its version {version}")
    for name in REQUIRED_DEPS:
        if name not in names:
            ck.fail(f"android/deps.txt: no {name}")
    if not any(t in names for t in TLS_LIBRARIES):
        ck.fail("android/deps.txt: no TLS library for curl")
    # One place: no checksum and no archive of the list written anywhere else.
    for path in sorted(list((ck.root / "android").rglob("*")) + list((ck.root / "scripts").rglob("*"))):
        if not path.is_file():
            continue
        rel = path.relative_to(ck.root).as_posix()
        # What Gradle, Android Studio and the fetch script make is not the project's.
        made = any(part.startswith(".") or part == "build" for part in Path(rel).parts[1:-1])
        if made or rel in CHECKSUM_FILES:
            continue
        try:
            body = path.read_text(encoding="utf-8")
        except (UnicodeDecodeError, OSError):
            continue
        if re.search(r"\b[0-9a-f]{64}\b", body):
            ck.fail(f"{rel}: holds a checksum; versions and checksums are written in android/deps.txt only")
        for archive in archives:
            if archive in body:
                ck.fail(f"{rel}: names {archive}; versions and checksums are written in android/deps.txt only")
    return names


def note_platform_layer(ck):
    """What the phone build's platform layer brings, said (not failed) while it is not there."""
    if not re.search(r"option\(\s*BRAIDORA_ANDROID\b", ck.read("CMakeLists.txt")):
        ck.notes.append("the root CMakeLists.txt has no BRAIDORA_ANDROID option yet: the phone build is the plain "
                        "cross build of the library")
    # SDL's headers turn a main() into SDL_main on Android.
    def has_entry(text):
        return re.search(r"\bSDL_main\s*\(", text) or (
            re.search(r"#\s*include\s*[<\"](SDL2/)?SDL(_main)?\.h[>\"]", text) and re.search(r"\bint\s+main\s*\(", text))
    if not any(has_entry(text) for rel, text in native_sources(ck) if not rel.startswith("hosts/desktop/")):
        ck.notes.append("no SDL_main outside the desktop host yet: SDL's activity calls it in the last library it loads")


def check_build_files(ck, gradle):
    path = re.search(r"path\s+\"\$\{projectRoot\}/CMakeLists.txt\"", gradle)
    if not path or not (ck.root / "CMakeLists.txt").is_file():
        ck.fail("android/app/build.gradle: the native build is not the project's own CMakeLists.txt")
    if "'-DBRAIDORA_ANDROID=ON'" not in gradle:
        ck.fail("android/app/build.gradle: the native build is not given -DBRAIDORA_ANDROID=ON")
    if not (ck.root / "android/app/braidora-android.cmake").is_file():
        ck.fail("android/app/braidora-android.cmake is missing")
    if (ck.root / "android/app/src/main/java/org/libsdl").exists():
        ck.fail("android/app/src/main/java/org/libsdl: SDL's Java sources come from its release, not the repository")


def run(root):
    ck = Check(root)
    gradle = ck.read("android/app/build.gradle")
    manifest = ck.read("android/app/src/main/AndroidManifest.xml")
    props = properties(ck.read("android/gradle.properties"))
    cross_test = ck.read("scripts/cross-test.sh")
    java = {}
    for path in sorted((root / "android/app/src/main/java").rglob("*.java")):
        cls = JavaClass(path.relative_to(root).as_posix(), path.read_text(encoding="utf-8"))
        java[cls.full] = cls
    activity = check_package_and_classes(ck, gradle, manifest, java)
    abis = check_abis(ck, props, gradle, cross_test)
    check_libraries(ck, props, gradle, activity)
    check_jni(ck, java)
    deps = check_deps(ck)
    check_build_files(ck, gradle)
    note_platform_layer(ck)
    for note in ck.notes:
        print(f"android check: note: {note}")
    for p in ck.problems:
        print(f"android check: {p}")
    if ck.problems:
        print(f"android check: {len(ck.problems)} problem(s)")
        return 1
    print(f"android check: android/ agrees with the native code (ABIs {', '.join(abis)}; "
          f"{len(java)} Java classes; {len(deps)} fetched libraries)")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    args = parser.parse_args()
    sys.exit(run(args.root.resolve()))


if __name__ == "__main__":
    main()
