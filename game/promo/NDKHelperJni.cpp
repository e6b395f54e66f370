// The JNI side of the bridge: the VM that loaded the library, the entry point the
// Android side calls with its replies, and the call that hands our messages over.
// The game never starts a VM of its own, so libjvm is not linked: everything goes
// through the function tables the VM hands us.
#include <jni.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/platform/Director.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/NDKHelperJni.h"

namespace {

JavaVM* javaVM = nullptr;

constexpr const char* kHelperClass = "com/quillstudio/Braidora/AndroidNDKHelper";

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Standard UTF-8 of a Java string. GetStringUTFChars would give the VM's modified
// UTF-8, where a character outside the BMP (an emoji) is two 3-byte halves that jansson
// rejects, losing the whole reply; a lone surrogate becomes U+FFFD instead.
std::string utf8Of(JNIEnv* env, jstring s) {
    const jsize length = env->GetStringLength(s);
    std::vector<jchar> units(static_cast<std::size_t>(length));
    if (length > 0) env->GetStringRegion(s, 0, length, units.data());
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// "java.lang.IllegalStateException: reason" for the log, clearing whatever the asking throws.
std::string describe(JNIEnv* env, jthrowable thrown) {
    std::string text = "an exception";
    if (!thrown) return text;
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
    auto s = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (s) {
        text = utf8Of(env, s);
        env->DeleteLocalRef(s);
    }
    if (type) env->DeleteLocalRef(type);
    return text;
}

// Clears the pending exception and says what it was.
std::string takeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = describe(env, thrown);
    if (thrown) env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace

bool ndk::hasJavaVM() { return javaVM != nullptr; }

void ndk::sendToJava(const std::string& name, const std::string& text) {
    JNIEnv* env = nullptr;
    const jint got = javaVM->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_EDETACHED) {
        eng::log("NDKHelper: \"%s\" not sent: this thread is not attached to the Java VM", name.c_str());
        return;
    }
    if (got != JNI_OK || !env) {
        eng::log("NDKHelper: \"%s\" not sent: no JNI environment (GetEnv gave %d)", name.c_str(), static_cast<int>(got));
        return;
    }
    if (env->ExceptionCheck()) {
        std::string what = takeException(env);
        eng::log("NDKHelper: \"%s\" not sent: a Java exception was pending (%s)", name.c_str(), what.c_str());
        return;
    }
    jclass helper = env->FindClass(kHelperClass);
    if (!helper) {
        std::string what = takeException(env);
        eng::log("NDKHelper: \"%s\" not sent: no class %s (%s)", name.c_str(), kHelperClass, what.c_str());
        return;
    }
    jmethodID receive = env->GetStaticMethodID(helper, "RecieveCppMessage", "(Ljava/lang/String;)V");
    if (!receive) {
        std::string what = takeException(env);
        eng::log("NDKHelper: \"%s\" not sent: no static RecieveCppMessage(String) (%s)", name.c_str(), what.c_str());
        env->DeleteLocalRef(helper);
        return;
    }
    // The text is plain ASCII (everything else is escaped), so the VM's modified UTF-8
    // reads it unchanged.
    jstring message = env->NewStringUTF(text.c_str());
    if (!message) {
        std::string what = takeException(env);
        eng::log("NDKHelper: \"%s\" not sent: no Java string for it (%s)", name.c_str(), what.c_str());
        env->DeleteLocalRef(helper);
        return;
    }
    env->CallStaticVoidMethod(helper, receive, message);
    if (env->ExceptionCheck()) {
        std::string what = takeException(env);
        eng::log("NDKHelper: \"%s\" was lost: RecieveCppMessage threw %s", name.c_str(), what.c_str());
    }
    // A game frame can send many messages inside one native call: free the local
    // references now rather than when the call returns.
    env->DeleteLocalRef(message);
    env->DeleteLocalRef(helper);
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    javaVM = vm;
    // On the phone nothing reads the event trace: kept, it would grow for as long as
    // the game runs. A test that reads it turns it back on.
    eng::Trace::instance().setKeep(false);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL Java_com_quillstudio_Braidora_AndroidNDKHelper_CPPNativeCallHandler(JNIEnv* env,
                                                                                                    jclass,
                                                                                                    jstring text) {
    if (!env || !text) return;
    const bool gameThread = eng::Director::instance().isGameThread();
    // Nothing may unwind into the VM; off the game's thread nothing of the game (its
    // log included) is touched, so complaints go to stderr there.
    auto dropped = [gameThread](const char* why) {
        if (gameThread)
            eng::log("NDKHelper: a reply from Java was dropped%s", why);
        else
            std::fprintf(stderr, "NDKHelper: a reply from Java was dropped%s\n", why);
    };
    try {
        if (!NDKHelper::ReceiveTextOnAnyThread(utf8Of(env, text)))
            dropped(": too many replies from other threads are waiting");
    } catch (const std::exception& e) {
        dropped((std::string(": ") + e.what()).c_str());
    } catch (...) {
        dropped("");
    }
}
