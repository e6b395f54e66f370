#pragma once
// The message bridge to the Android half of the app: named messages with JSON
// parameters out, replies in through the JNI entry point, routed to the selectors
// registered for their names. One process-wide list of selectors.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"

/// The engine-side value of a message's parameters: a dictionary, an array or a string.
struct NDKValue {
    enum class Kind { String, Array, Dictionary };
    Kind kind = Kind::String;
    std::string string;
    std::vector<NDKValue> array;
    std::map<std::string, NDKValue> dictionary;

    static NDKValue text(std::string s);
    static NDKValue dict(std::map<std::string, NDKValue> d);
    /// The entry of a dictionary, or nullptr.
    const NDKValue* get(const std::string& key) const;
};

/// A registered reply: what to call, for which name, in which group, on which target.
struct NDKCallbackNode {
    std::function<void(eng::Node* node, const NDKValue* data)> selector;
    std::string name;
    std::string group;
    eng::NodeHandle<eng::Node> target;  // a selector runs only while its target lives
};

class NDKHelper {
public:
    /// Registers `selector` (a member of T) on `target` for replies named `name`.
    template <class T>
    static void AddSelector(const std::string& group, const std::string& name,
                            void (T::*selector)(eng::Node*, const NDKValue*), T* target) {
        eng::NodeHandle<eng::Node> handle(target);
        AddSelector(group, name, [selector, handle](eng::Node* node, const NDKValue* data) {
            if (auto* t = static_cast<T*>(handle.get())) (t->*selector)(node, data);
        }, target);
    }
    static void AddSelector(const std::string& group, const std::string& name,
                            std::function<void(eng::Node*, const NDKValue*)> selector, eng::Node* target);
    static void RemoveSelectorsInGroup(const std::string& group);
    /// Routes an incoming message to the first entry with its name.
    static void HandleMessage(const std::string* name, const NDKValue* params);
    /// Sends a message to the Android side (nothing for an empty name).
    static void SendMessageWithParams(const std::string& name, const NDKValue* params);

    /// The outgoing text for a message, as the Android side receives it.
    static std::string Envelope(const std::string& name, const NDKValue* params);
    /// Parses and routes one incoming text, as the JNI entry point does. A text that is
    /// not JSON, or is nested deeper than 64 levels, changes nothing: its error goes to
    /// standard error as "error: on line N: reason".
    static void ReceiveText(const std::string& text);
    /// The same from whatever thread the Android side calls on: handled at once on the
    /// game's thread, otherwise it waits for the game's next frame. False when it was
    /// dropped instead (more than the director takes are already waiting); nothing of
    /// the game, its log included, is touched off the game's thread.
    static bool ReceiveTextOnAnyThread(std::string text);

    /// Where messages go when no Java VM is attached (the desktop host's stand-in).
    static void SetNativeSide(std::function<void(const std::string& text)> side);
    static std::size_t SelectorCount();
    static void Reset();
};
