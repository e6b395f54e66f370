// The trace-events file draws each effect as a span of its sound's length: read from
// a WAV header, or from the tag lame writes at the head of an MP3 file, which must
// come out as long as the sound the generator made.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "engine/io/FileUtils.h"
#include "hosts/desktop/TraceEventsFile.h"
#include "support/EngineFixture.h"

using testing_support::EngineFixture;

class TraceEventsFileTest : public EngineFixture {};

TEST_F(TraceEventsFileTest, SoundLengthsOfTheGameDataAreTheLengthsTheyWereMadeWith) {
    eng::FileUtils::instance().setDefaultRoot(BRAIDORA_ASSETS);
    // From assets/generate: each made as round(seconds * 22050) samples.
    const struct {
        const char* name;
        double seconds;
    } sounds[] = {{"sounds/selection.mp3", 0.12}, {"sounds/completion.mp3", 1.0}, {"sounds/bg.mp3", 16},
                  {"sounds/sleeping-scene/speaking/start.mp3", 2.0}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        const auto seconds = TraceEventsFile::soundSeconds(s.name);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_NEAR(*seconds, std::round(s.seconds * 22050) / 22050, 0.5 / 22050);
    }
}

TEST_F(TraceEventsFileTest, ASoundWithoutALengthToReadHasNone) {
    std::ifstream mp3(BRAIDORA_ASSETS "/sounds/completion.mp3", std::ios::binary);
    std::string head(150, '\0');
    mp3.read(head.data(), 150);
    writeData("cut.mp3", head);  // the tag itself cut short
    writeData("junk.mp3", std::string(3000, '\xff'));
    writeData("text.mp3", "not a sound");
    writeData("empty.mp3", "");
    for (const char* name : {"cut.mp3", "junk.mp3", "text.mp3", "empty.mp3", "gone.mp3"})
        EXPECT_FALSE(TraceEventsFile::soundSeconds(name).has_value()) << name;
}
