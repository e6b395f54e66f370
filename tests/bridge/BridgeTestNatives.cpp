// Natives of the bridge's Java tests (BridgeTest, MissingHelperTest): they drive the
// game inside the Java VM that loaded libbraidora_jni. Texts cross as UTF-8 byte
// arrays so that nothing here goes through the VM's modified UTF-8.
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/base/Value.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "game/app/AppDelegate.h"
#include "game/base/loadAd.h"
#include "game/promo/NDKHelper.h"
#include "support/NDKValueText.h"

namespace {

// Its init goes straight to Layer::init, so an init that loadAd may have of its own is passed
// over.
struct Screen : loadAd {
    bool init() { return Layer::init(); }
};

// Shared by the natives from one Java call to the next: setUp makes it and tearDown lets it go.
// listen, runScreen and beforeStartUp use it without a check, so setUp has to come first.
std::shared_ptr<Screen> screen;
// Listener nodes by the id listen returned. The screen owns the nodes; a handle is asked with
// get() and may give null.
std::map<int, eng::NodeHandle<eng::Node>> targets;
// Not set back by setUp or tearDown, so an id is not used again by a later test in the same
// process.
int nextId = 1;
std::vector<std::string> calls;
// Index of the first trace event not yet looked at. It must go back to 0 whenever the trace is
// cleared, or the next events would be skipped.
std::size_t logsTaken = 0;
FILE* stderrFile = nullptr;
int savedStderr = -1;

using testing_support::describe;

// GetStringUTFChars yields modified UTF-8, which equals UTF-8 for ASCII without zero characters.
// That does for names, keys and paths; texts go through bytes(). The characters are copied before
// they are released.
std::string plain(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars;
    env->ReleaseStringUTFChars(s, chars);
    return out;
}

// The length comes from the array, so zero bytes inside a text survive, and copying a region
// leaves no pinned elements to release.
std::string bytes(JNIEnv* env, jbyteArray a) {
    std::string out(static_cast<std::size_t>(env->GetArrayLength(a)), '\0');
    env->GetByteArrayRegion(a, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
}

jbyteArray toJava(JNIEnv* env, const std::string& s) {
    jbyteArray a = env->NewByteArray(static_cast<jsize>(s.size()));
    env->SetByteArrayRegion(a, 0, static_cast<jsize>(s.size()), reinterpret_cast<const jbyte*>(s.data()));
    return a;
}

// Gives Java a byte[][]; "[B" is JNI's name for the class byte[].
jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& lines) {
    jclass bytesClass = env->FindClass("[B");
    jobjectArray out = env->NewObjectArray(static_cast<jsize>(lines.size()), bytesClass, nullptr);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        jbyteArray line = toJava(env, lines[i]);
        env->SetObjectArrayElement(out, static_cast<jsize>(i), line);
        // A local reference lives until the native returns, so a long list would pile them up; the
        // array keeps the line alive by itself.
        env->DeleteLocalRef(line);
    }
    env->DeleteLocalRef(bytesClass);
    return out;
}

// Hands out each log line once. With 5 new events of which 2 are logs it returns 2 texts and moves
// logsTaken on by 5, so the other kinds are not looked at again.
std::vector<std::string> takeLogLines() {
    std::vector<std::string> out;
    auto& events = eng::Trace::instance().events();
    for (std::size_t i = logsTaken; i < events.size(); ++i)
        if (events[i].type == "log") out.push_back(events[i].text("text"));
    logsTaken = events.size();
    return out;
}

}  // namespace

// The VM finds a native by its symbol, so the name must match the Java package, class and method
// exactly; the jclass parameter means the Java methods are static.
#define NATIVE(ret, name) extern "C" JNIEXPORT ret JNICALL Java_com_quillstudio_Braidora_BridgeTest_##name

NATIVE(void, setUp)(JNIEnv* env, jclass, jstring storePath) {
    eng::setLogQuiet(true);
    auto& director = eng::Director::instance();
    director.reset();
    eng::Trace::instance().setKeep(true);  // the library keeps none unless asked
    eng::Trace::instance().clear();
    logsTaken = 0;
    NDKHelper::Reset();
    targets.clear();
    calls.clear();
    auto& store = eng::SettingsStore::instance();
    // One store serves the whole process, so it is closed before it is opened on the path given.
    store.close();
    store.open(plain(env, storePath));
    auto view = eng::GLView::create("bridge test");
    view->setDesignResolutionSize({960, 640});
    // As wide as the design but 1000/640 = 1.5625 times as high, so squeezeScreen and screenScaleY
    // work on a screen of another shape than the design.
    view->setFrameSize({960, 1000});
    director.setOpenGLView(std::move(view));
    screen = makeLayer<Screen>();
    auto scene = eng::Scene::create();
    scene->addChild(screen);
    director.runWithScene(scene);
}

// The engine as just after the library was loaded: no thread is the game's yet and no
// scene runs; the screen and its selectors are kept.
NATIVE(void, beforeStartUp)(JNIEnv*, jclass) {
    auto& director = eng::Director::instance();
    director.reset();
    auto view = eng::GLView::create("bridge test");
    view->setDesignResolutionSize({960, 640});
    view->setFrameSize({960, 1000});
    director.setOpenGLView(std::move(view));
    // The shared pointer keeps the screen alive; without a parent it can be added to the new scene
    // of runScreen.
    screen->removeFromParent();
}

NATIVE(void, nativeEntry)(JNIEnv*, jclass) { braidoraNativeEntry(); }

NATIVE(void, runScreen)(JNIEnv*, jclass) {
    auto scene = eng::Scene::create();
    scene->addChild(screen);
    eng::Director::instance().runWithScene(scene);
}

// The selectors go before the nodes they were added with. calls is left as it is and emptied by
// the next setUp.
NATIVE(void, tearDown)(JNIEnv*, jclass) {
    NDKHelper::Reset();
    targets.clear();
    screen.reset();
    eng::Director::instance().reset();
    eng::SettingsStore::instance().close();
    eng::Trace::instance().clear();
    logsTaken = 0;
}

// A null array sends null parameters, while an empty one sends an empty dictionary.
NATIVE(void, sendUtf8)(JNIEnv* env, jclass, jbyteArray name, jobjectArray keyValues) {
    if (!keyValues) {
        NDKHelper::SendMessageWithParams(bytes(env, name), nullptr);
        return;
    }
    NDKValue params = NDKValue::dict({});
    // Keys and values alternate. A last key without a value is dropped: with 3 elements, i = 0
    // takes the first two and i = 2 ends the loop. A repeated key keeps its later value.
    for (jsize i = 0; i + 1 < env->GetArrayLength(keyValues); i += 2) {
        auto k = static_cast<jbyteArray>(env->GetObjectArrayElement(keyValues, i));
        auto v = static_cast<jbyteArray>(env->GetObjectArrayElement(keyValues, i + 1));
        params.dictionary[bytes(env, k)] = NDKValue::text(bytes(env, v));
        env->DeleteLocalRef(k);
        env->DeleteLocalRef(v);
    }
    NDKHelper::SendMessageWithParams(bytes(env, name), &params);
}

// Each listener gets a node of its own below the screen, so release can take one away and leave
// the others. A call is noted as the id and the data, or "-" when the data is null.
NATIVE(jint, listen)(JNIEnv* env, jclass, jstring group, jstring name) {
    const int id = nextId++;
    auto target = eng::Node::create();
    screen->addChild(target);
    targets[id] = target.get();
    NDKHelper::AddSelector(
        plain(env, group), plain(env, name),
        [id](eng::Node*, const NDKValue* data) {
            calls.push_back(std::to_string(id) + " " + (data ? describe(*data) : "-"));
        },
        target.get());
    return id;
}

NATIVE(void, release)(JNIEnv*, jclass, jint id) {
    if (eng::Node* n = targets[id].get()) n->removeFromParent();
}

NATIVE(void, removeGroup)(JNIEnv* env, jclass, jstring group) { NDKHelper::RemoveSelectorsInGroup(plain(env, group)); }

NATIVE(void, frames)(JNIEnv*, jclass, jint n) {
    for (int i = 0; i < n; ++i) eng::Director::instance().step();
}

NATIVE(jobjectArray, takeCalls)(JNIEnv* env, jclass) {
    jobjectArray out = toJava(env, calls);
    calls.clear();
    return out;
}

NATIVE(jobjectArray, takeLogs)(JNIEnv* env, jclass) { return toJava(env, takeLogLines()); }

NATIVE(jint, settingInt)(JNIEnv* env, jclass, jstring key) {
    // The odd default tells a key that is not stored from one stored as 0.
    return eng::SettingsStore::instance().getInt(plain(env, key), -12345);
}

NATIVE(jboolean, settingBool)(JNIEnv* env, jclass, jstring key) {
    return eng::SettingsStore::instance().getBool(plain(env, key)) ? JNI_TRUE : JNI_FALSE;
}

NATIVE(void, setBool)(JNIEnv* env, jclass, jstring key, jboolean value) {
    eng::SettingsStore::instance().setBool(plain(env, key), value == JNI_TRUE);
}

NATIVE(void, setInt)(JNIEnv* env, jclass, jstring key, jint value) {
    eng::SettingsStore::instance().setInt(plain(env, key), value);
}

// The bridge writes parse errors with fprintf(stderr): catch them on the descriptor.
NATIVE(void, captureStderr)(JNIEnv*, jclass) {
    // Text still in the buffer belongs to the time before the capture, so it goes out before
    // descriptor 2 is turned to the temporary file.
    std::fflush(stderr);
    stderrFile = std::tmpfile();
    savedStderr = dup(2);
    dup2(fileno(stderrFile), 2);
}

// Needs captureStderr before it. The flush comes first so that buffered text still lands in the
// file, and only then is the old descriptor put back.
NATIVE(jbyteArray, capturedStderr)(JNIEnv* env, jclass) {
    std::fflush(stderr);
    dup2(savedStderr, 2);
    close(savedStderr);
    std::string text;
    // Writing through descriptor 2 moved the file position they share to the end.
    std::rewind(stderrFile);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, stderrFile)) > 0;) text.append(buf, n);
    std::fclose(stderrFile);
    stderrFile = nullptr;
    return toJava(env, text);
}

NATIVE(void, sendFromDetachedThread)(JNIEnv* env, jclass, jstring name) {
    // A JNIEnv is valid only on its own thread, so the name is converted before the new thread
    // starts. The join makes the native return after the send has ended.
    const std::string n = plain(env, name);
    std::thread([n] { NDKHelper::SendMessageWithParams(n, nullptr); }).join();
}

NATIVE(void, sendWithPendingException)(JNIEnv* env, jclass, jstring name) {
    const std::string n = plain(env, name);  // no JNI calls of our own once it is thrown
    jclass type = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(type, "pending");
    // DeleteLocalRef is one of the few JNI functions allowed while an exception is pending.
    env->DeleteLocalRef(type);
    NDKHelper::SendMessageWithParams(n, nullptr);
}

NATIVE(void, squeezeScreen)(JNIEnv*, jclass) { screen->setSceneScale(screen.get()); }

NATIVE(jfloat, screenScaleY)(JNIEnv*, jclass) { return screen->getScaleY(); }

// Written out because NATIVE names the other test class. It runs without setUp, so it turns on the
// quiet log and the kept trace itself.
extern "C" JNIEXPORT jobjectArray JNICALL Java_com_quillstudio_Braidora_MissingHelperTest_sendOnce(JNIEnv* env, jclass,
                                                                                                  jstring name) {
    eng::setLogQuiet(true);
    eng::Trace::instance().setKeep(true);  // the library keeps none unless asked
    NDKHelper::SendMessageWithParams(plain(env, name), nullptr);
    return toJava(env, takeLogLines());
}
