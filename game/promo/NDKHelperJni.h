#pragma once
// The Java half of the bridge as the rest of it sees it. Kept apart from jni.h so that
// only the file holding the JNI entry points needs the JDK's headers.
#include <string>

namespace ndk {

/// True once a Java VM has loaded the game library.
bool hasJavaVM();

/// Hands one message text to AndroidNDKHelper.RecieveCppMessage on the calling thread.
/// When that cannot be done the message is dropped with a log line naming `name`, and
/// any Java exception is cleared so the game goes on.
void sendToJava(const std::string& name, const std::string& text);

}  // namespace ndk
