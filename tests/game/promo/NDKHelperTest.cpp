/*
 * Checks the JSON bridge between the game and the Android side in both directions. Outgoing calls
 * are compared as exact text in `sent`; incoming text goes through ReceiveText, and the selectors
 * set up by listen() write what reached them into `calls`. Selectors run as an action, so a test
 * has to step a frame between a reply and its check. A reply to a registered name that carries a
 * bundleid is handled by the bridge itself, at once, and changes the settings store instead of
 * running a selector.
 */
#include <gtest/gtest.h>

#include <climits>

#include "BridgeFixture.h"
#include "engine/base/Trace.h"
#include "engine/io/SettingsStore.h"
#include "engine/nodes/Layer.h"
#include "game/settings/SettingsKeys.h"
#include "support/NDKValueText.h"

using namespace eng;
using testing_support::BridgeFixture;
using testing_support::kHideAd;

namespace {

using testing_support::describe;

// `params` is pasted in as raw JSON, so a text value must bring its own quotes; this is also how
// broken JSON gets into the envelope.
std::string reply(const std::string& name, const std::string& params) {
    return R"({"calling_method_name":")" + name + R"(","calling_method_params":)" + params + "}";
}

}  // namespace

class NDKHelperTest : public BridgeFixture {
protected:
    void SetUp() override {
        BridgeFixture::SetUp();
        layer = std::make_shared<Layer>();
        runScene(layer);
    }
    // A selector on a new child of the running layer; its calls land in `calls` as
    // "<tag> <params>" ("-" for none).
    NodePtr listen(const std::string& group, const std::string& name, const std::string& tag) {
        // The layer keeps the target alive after the caller drops the returned pointer. To make a
        // target go away, a test must both remove it from its parent and reset its own pointer.
        auto target = Node::create();
        layer->addChild(target);
        NDKHelper::AddSelector(
            group, name,
            [this, tag, raw = target.get()](Node* node, const NDKValue* data) {
                EXPECT_EQ(node, raw);
                calls.push_back(tag + " " + (data ? describe(*data) : "-"));
            },
            target.get());
        return target;
    }

    std::shared_ptr<Layer> layer;
    std::vector<std::string> calls;
    SettingsStore& store = SettingsStore::instance();
};

TEST_F(NDKHelperTest, OutgoingTexts) {
    struct Case {
        const char* what;
        std::string name;
        std::optional<NDKValue> params;
        std::string text;
    } cases[] = {
        {"no parameters", "showAd", std::nullopt, R"({"calling_method_name":"showAd"})"},
        {"dictionary", "loadAdMobBanner", NDKValue::dict({{"bundleid", NDKValue::text("loadADMob")}}),
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"non-ASCII escaped (jansson writes capital hex digits)", "share", NDKValue::text("caf\xC3\xA9 \xF0\x9F\x98\x80"),
         R"({"calling_method_name":"share","calling_method_params":"caf\u00E9 \uD83D\uDE00"})"},
        {"quotes, backslashes, controls", "x", NDKValue::text("a\"b\\c\n\x01"),
         R"({"calling_method_name":"x","calling_method_params":"a\"b\\c\n\u0001"})"},
        {"nested", "x",
         NDKValue::dict({{"list", NDKValue{NDKValue::Kind::Array, "", {NDKValue::text("1"), NDKValue::dict({})}, {}}},
                         {"a", NDKValue::text("")}}),
         R"({"calling_method_name":"x","calling_method_params":{"a":"","list":["1",{}]}})"},
        {"bad UTF-8 replaced", "x", NDKValue::text("ok\xFF\xC3"),
         R"({"calling_method_name":"x","calling_method_params":"ok\uFFFD\uFFFD"})"},
    };
    for (const Case& c : cases) {
        sent.clear();
        NDKHelper::SendMessageWithParams(c.name, c.params ? &*c.params : nullptr);
        EXPECT_EQ(sent, std::vector<std::string>{c.text}) << c.what;
        // Envelope() must build the very text that was sent, so the two can't drift apart.
        EXPECT_EQ(NDKHelper::Envelope(c.name, c.params ? &*c.params : nullptr), c.text) << c.what;
    }
    EXPECT_TRUE(loggedStart("NDKHelper: text that is not UTF-8 sent with its bad bytes replaced"));
}

TEST_F(NDKHelperTest, SendIsTracedWithItsParameters) {
    const NDKValue params = NDKValue::dict({{"bundleid", NDKValue::text("loadADMob")}});
    NDKHelper::SendMessageWithParams("loadAdMobBanner", &params);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    NDKHelper::SendMessageWithParams("", &params);
    // The call with the empty name leaves neither a trace event nor a message; sends[1] is
    // therefore the "showAd" one, whose missing parameters mean no field at all rather than an
    // empty one.
    auto sends = eventsOf("send");
    ASSERT_EQ(sends.size(), 2u) << "an empty name sends nothing";
    EXPECT_EQ(sends[0].toJsonLine(),
              R"({"t":0.0000,"type":"send","name":"loadAdMobBanner","params":{"bundleid":"loadADMob"}})");
    EXPECT_EQ(sends[1].field("params"), nullptr);
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(NDKHelperTest, NoSideAttachedDropsMessagesQuietly) {
    NDKHelper::SetNativeSide(nullptr);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    // The send is traced even with nobody to receive it, so the trace alone doesn't prove
    // delivery.
    EXPECT_EQ(countOf("send"), 1);
}

// Entries are searched in the order they were added, across groups, and only one runs: "other" is
// passed over for its name, "first" is called and "second" is never reached.
TEST_F(NDKHelperTest, ReplyGoesToTheFirstMatchingSelectorOnTheNextFrame) {
    listen("g1", "other", "other");
    listen("g1", "done", "first");
    listen("g2", "done", "second");
    NDKHelper::ReceiveText(reply("done", R"({"k":"v"})"));
    EXPECT_TRUE(calls.empty()) << "selectors run as an action";
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{R"(first {"k":"v"})"});

    calls.clear();
    NDKHelper::ReceiveText(R"({"calling_method_name":"done"})");
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"first -"});
}

TEST_F(NDKHelperTest, RemovedGroupOrGoneTargetRunsNothing) {
    listen("g1", "done", "first");
    auto second = listen("g2", "done", "second");
    listen("g3", "later", "later");
    // Takes out "first" alone, which leaves the entries of g2 and g3 and makes "second" the first
    // match for "done".
    NDKHelper::RemoveSelectorsInGroup("g1");
    EXPECT_EQ(NDKHelper::SelectorCount(), 2u);
    NDKHelper::ReceiveText(reply("done", R"("x")"));
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{R"(second "x")"});

    calls.clear();
    listen("g4", "done", "fourth");
    second->removeFromParent();
    // removeFromParent() alone would leave this pointer as an owner. Once both are gone the entry
    // still stands in the list and still blocks "fourth", which was added behind it.
    second.reset();
    NDKHelper::ReceiveText(reply("done", R"("x")"));
    frames(2);
    EXPECT_TRUE(calls.empty()) << "the first entry for the name has no target: later entries are not tried";

    // A dead entry blocks its own name only; other names are still delivered.
    NDKHelper::ReceiveText(R"({"calling_method_name":"later"})");
    frames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"later -"});
}

TEST_F(NDKHelperTest, SelectorTargetGoneBeforeTheFrame) {
    auto target = listen("g", "done", "t");
    // Here the target is alive when the reply is matched and dies before the frame that would run
    // the selector, so the call already waiting has to lapse.
    NDKHelper::ReceiveText(reply("done", R"({"k":"v"})"));
    target->removeFromParent();
    target.reset();
    frames(2);
    EXPECT_TRUE(calls.empty());
}

// Selectors see text, lists and dictionaries only. Integers keep all their digits up to the
// largest 64-bit one, while reals keep six significant digits, so 123456789.0 arrives as
// 1.23457e+08. True and false become "1" and "0". A null vanishes from its list or dictionary, and
// as the whole parameter it counts as none.
TEST_F(NDKHelperTest, IncomingValuesBecomeText) {
    listen("g", "r", "r");
    struct Case {
        const char* params;
        const char* seen;
    } cases[] = {
        {R"({"n":42,"neg":-7,"big":9223372036854775807})", R"({"big":"9223372036854775807","n":"42","neg":"-7"})"},
        {R"({"half":1.5,"sum":0.30000000000000004,"tiny":1e-7,"large":123456789.0,"whole":2.0})",
         R"({"half":"1.5","large":"1.23457e+08","sum":"0.3","tiny":"1e-07","whole":"2"})"},
        {R"({"yes":true,"no":false,"nothing":null})", R"({"no":"0","yes":"1"})"},
        {R"([1,null,"a",[true,{"k":null}]])", R"(["1","a",["1",{}]])"},
        {R"("caf\u00e9 \ud83d\ude00")", "\"caf\xC3\xA9 \xF0\x9F\x98\x80\""},
        {"42", R"("42")"},
        {"null", "-"},
        {R"({"":"empty key"})", R"({"":"empty key"})"},
        {R"({"a\u0000":"1"})", nullptr},  // jansson refuses NUL in text: the whole reply is dropped
    };
    for (const Case& c : cases) {
        calls.clear();
        ::testing::internal::CaptureStderr();
        NDKHelper::ReceiveText(reply("r", c.params));
        const std::string err = ::testing::internal::GetCapturedStderr();
        frames(1);
        if (c.seen) {
            EXPECT_EQ(calls, std::vector<std::string>{std::string("r ") + c.seen}) << c.params;
            EXPECT_EQ(err, "") << c.params;
        } else {
            EXPECT_TRUE(calls.empty()) << c.params;
            // Only the start of the message is compared, with rfind at position 0 as a starts-with
            // test; the rest of the wording is left open.
            EXPECT_EQ(err.rfind("error: on line 1: ", 0), 0u) << err;
        }
    }
}

TEST_F(NDKHelperTest, NestingIsLimitedTo64LevelsBeforeParsing) {
    listen("g", "r", "r");
    const auto nest = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // Brackets inside a text are not levels. The case with the escaped quote guards the same rule:
    // if \" were taken for the end of the text, the 100 braces after it would be counted and the
    // reply refused.
    const std::string inString = R"("[[[[{{{{)" + std::string(200, '[') + R"(")";
    struct Case {
        const char* what;
        std::string text;
        std::string stderrLine;  // "" when it arrives
    } cases[] = {
        {"64 with the envelope", reply("r", nest(63)), ""},
        {"65", reply("r", nest(64)), "error: on line 1: nested deeper than 64 levels\n"},
        {"100000", reply("r", nest(100000)), "error: on line 1: nested deeper than 64 levels\n"},
        {"counted on its line", "{\n\n\"calling_method_params\":" + nest(70) + "}",
         "error: on line 3: nested deeper than 64 levels\n"},
        {"brackets in a string", reply("r", inString), ""},
        {"escaped quote in a string", reply("r", R"("\")" + std::string(100, '{') + R"(")"), ""},
    };
    for (const Case& c : cases) {
        calls.clear();
        ::testing::internal::CaptureStderr();
        NDKHelper::ReceiveText(c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrLine) << c.what;
        frames(1);
        // A refused text must also leave the selector alone; an accepted one runs it exactly once.
        EXPECT_EQ(calls.size(), c.stderrLine.empty() ? 1u : 0u) << c.what;
    }
}

TEST_F(NDKHelperTest, ReceiveIsTraced) {
    // The trace keeps the parameters as they came, with 2.5 and true still a number and a boolean,
    // unlike the text a selector gets.
    NDKHelper::ReceiveText(reply("r", R"({"b":[1,2.5,true]})"));
    NDKHelper::ReceiveText(R"({"calling_method_name":"r"})");
    ::testing::internal::CaptureStderr();
    NDKHelper::ReceiveText("not json");
    ::testing::internal::GetCapturedStderr();
    auto got = eventsOf("receive");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].text("name"), "r");
    EXPECT_EQ(got[0].text("params"), R"({"b":[1,2.5,true]})");
    EXPECT_EQ(got[1].field("params"), nullptr);
    // A text that can't be parsed is traced whole under "text", as there is no name to give.
    EXPECT_EQ(got[2].text("text"), "not json");
    EXPECT_EQ(got[2].field("name"), nullptr);
}

TEST_F(NDKHelperTest, MalformedTextsChangeNothing) {
    listen("g", "r", "r");
    listen("g", "returnFromBanner", "banner");
    // A banner reply that got through would overwrite 7, turn scaleY true and send a message, so
    // these starting values make any such effect visible.
    store.setInt(key::adData, 7);
    store.setBool(key::scaleY, false);
    struct Case {
        const char* what;
        std::string text;
        std::string stderrLine;  // "" when the text parses
    } cases[] = {
        {"truncated", R"({"calling_method_name":"r","calling_method_params":{"bundleid":"5")",
         "error: on line 1: '}' expected near end of file\n"},
        {"not JSON", "hello", "error: on line 1: '[' or '{' expected near 'hello'\n"},
        {"empty", "", "error: on line 1: '[' or '{' expected near end of file\n"},
        {"error on a later line", "{\n\"calling_method_name\":\n}", "error: on line 3: unexpected token near '}'\n"},
        {"real overflow", reply("returnFromBanner", R"({"bundleid":1e400})"),
         "error: on line 1: real number overflow near '1e400'\n"},
        {"integer overflow", reply("returnFromBanner", R"({"bundleid":99999999999999999999})"),
         "error: on line 1: too big integer near '99999999999999999999'\n"},
        {"deep nesting", reply("returnFromBanner", std::string(100000, '[') + std::string(100000, ']')),
         "error: on line 1: nested deeper than 64 levels\n"},
        {"trailing garbage", R"({"calling_method_name":"r"} x)", "error: on line 1: end of file expected near 'x'\n"},
        {"name is a number", R"({"calling_method_name":5,"calling_method_params":{"bundleid":"5"}})", ""},
        {"name is null", R"({"calling_method_name":null,"calling_method_params":{"bundleid":"5"}})", ""},
        {"name is an array", R"({"calling_method_name":["r"],"calling_method_params":"x"})", ""},
        {"no keys", "{}", ""},
        {"an array", R"(["returnFromBanner",{"bundleid":"5"}])", ""},
        {"unknown name", reply("nobody", R"({"bundleid":"5"})"), ""},
    };
    for (const Case& c : cases) {
        sent.clear();
        ::testing::internal::CaptureStderr();
        // The cases fail at different stages: text that doesn't parse leaves a line on stderr,
        // while JSON without a usable name, or with a name nobody registered, is dropped without
        // one. The "nobody" case shows that a bundleid alone isn't enough for the banner handling.
        NDKHelper::ReceiveText(c.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.stderrLine) << c.what;
        frames(1);
        EXPECT_TRUE(calls.empty()) << c.what;
        EXPECT_TRUE(sent.empty()) << c.what;
        EXPECT_EQ(store.getInt(key::adData), 7) << c.what;
        EXPECT_FALSE(store.getBool(key::scaleY)) << c.what;
    }
}

// The height is read from the text form of the value: leading spaces and a sign are accepted, and
// reading stops at the first character that isn't a digit. So 1.5 gives 1, true becomes "1" and
// gives 1, "0x40" gives 0, and a list or a text without leading digits gives 0. Numbers too large
// for an int end at INT_MAX or INT_MIN.
TEST_F(NDKHelperTest, BannerHeightReplyUnderAnyRegisteredName) {
    listen("g", "whatever", "whatever");
    struct Case {
        const char* bundleid;
        int adData;
    } cases[] = {
        {R"("50")", 50},          {R"(50)", 50},
        {R"("  42px")", 42},      {R"("-7")", -7},
        {R"("+8")", 8},           {R"("abc")", 0},
        {R"("")", 0},             {R"(1.5)", 1},
        {R"(true)", 1},           {R"(["50"])", 0},
        {R"("99999999999")", INT_MAX}, {R"("-99999999999")", INT_MIN},
        {R"("99999999999999999999999")", INT_MAX},
        // Decimal, whatever it looks like: not octal, not hexadecimal.
        {R"("010")", 10},         {R"("0x40")", 0},
        {R"("08")", 8},
    };
    for (const Case& c : cases) {
        sent.clear();
        // Put back to false for each case, because the reply before has turned it true.
        store.setBool(key::scaleY, false);
        NDKHelper::ReceiveText(reply("whatever", std::string(R"({"other":"x","bundleid":)") + c.bundleid + "}"));
        // The odd default would show up if the reply had stored nothing, which keeps a stored 0
        // apart from a missing value.
        EXPECT_EQ(store.getInt(key::adData, -12345), c.adData) << c.bundleid;
        EXPECT_TRUE(store.getBool(key::scaleY)) << c.bundleid;
        EXPECT_EQ(sent, std::vector<std::string>{kHideAd}) << c.bundleid;
    }
    // `calls` isn't cleared in the loop, so this one frame shows that none of the replies above
    // reached the selector.
    frames(1);
    EXPECT_TRUE(calls.empty()) << "the bridge takes the banner reply itself";
    EXPECT_TRUE(logged("breaked here"));
}

TEST_F(NDKHelperTest, SelectorsAddedWhileAReplyIsHandled) {
    // The Android side may answer "hideAd" at once; its reply registers more selectors.
    listen("g", "returnFromBanner", "banner");
    NDKHelper::SetNativeSide([this](const std::string& text) {
        sent.push_back(text);
        // The list grows while ReceiveText is still working with it, so an entry must not be held
        // by reference or iterator across the send; 64 additions are enough to make a vector move
        // its storage.
        for (int i = 0; i < 64; ++i) listen("more", "r" + std::to_string(i), "more");
    });
    NDKHelper::ReceiveText(reply("returnFromBanner", R"({"bundleid":"10"})"));
    // One selector from before plus 64 from a single "hideAd"; a second send would have added 64
    // more.
    EXPECT_EQ(NDKHelper::SelectorCount(), 65u);
    EXPECT_EQ(store.getInt(key::adData), 10);
}

TEST_F(NDKHelperTest, NullNameAndResetClearNothingElse) {
    listen("g", "r", "r");
    NDKHelper::HandleMessage(nullptr, nullptr);
    frames(1);
    EXPECT_TRUE(calls.empty());
    // Reset() empties the selector list only. The native side has to be detached separately with
    // SetNativeSide(nullptr).
    NDKHelper::Reset();
    EXPECT_EQ(NDKHelper::SelectorCount(), 0u);
    NDKHelper::SendMessageWithParams("showAd", nullptr);
    EXPECT_EQ(sent.size(), 1u) << "the native side stays";
}
