/*
 * Runs real downloads against a loopback HTTP server and checks what ends up on disk, in the
 * callbacks and in the trace. Data first goes to a partial file next to the destination, which is
 * moved into place only on success, so a failure leaves the destination as it was. Downloads
 * progress while frames run, so the tests pump frames until a callback fires. Other tests cover
 * the leftovers of a killed run, refused destinations and a server that goes quiet.
 */
#include "engine/io/Downloader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/base/Trace.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"

using namespace eng;
using testing_support::LoopbackServer;
namespace fs = std::filesystem;

class DownloaderTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        server.serve("/pic.png", picture, "image/png");
        server.status("/gone.png", 404);
        server.truncated("/cut.png", picture, picture.size() * 10);
        server.redirect("/to-file.png", "file:///etc/hostname");
        // The 2.5 seconds of silence must stay above the 2.4 second limit in the stall test, or
        // that test could not tell the downloader's own timeout from the server hanging up.
        server.silent("/silent.png", picture.size(), 2.5);
        ASSERT_TRUE(server.start());
    }
    std::string target(const std::string& name) const { return (dir / "writable" / name).string(); }
    /// True when no partial file of the destination is left next to it.
    static bool noPartLeft(const std::string& path) {
        const fs::path p(path);
        for (const auto& e : fs::directory_iterator(p.parent_path()))
            if (e.path().filename().string().rfind(p.filename().string() + ".part", 0) == 0) return false;
        return true;
    }
    // A file that cannot be opened reads as an empty string.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    /// Runs one unit to its end; the outcome is in `success` or `error`.
    void download(const std::string& url, const std::string& path, const std::string& tag) {
        // Some tests call this in a loop; an outcome left from the previous round would end the
        // wait below at once.
        success.reset();
        error.reset();
        Downloader d({[&](const std::string&, const std::string& p, const std::string& t) { success = {p, t}; },
                      [&](const Downloader::Error& e) { error = e; },
                      nullptr},
                     4);
        d.startBatch({{url, path, tag}});
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // success or error again before they read it.
        ASSERT_TRUE(framesUntil([&] { return success || error; }));
        EXPECT_EQ(d.pending(), 0u);
    }

    const std::string picture = testing_support::pngHeader(400, 400) + std::string(5000, '\x7f');
    LoopbackServer server;
    std::optional<std::pair<std::string, std::string>> success;
    std::optional<Downloader::Error> error;
};

TEST_F(DownloaderTest, AFinishedDownloadIsMovedIntoPlaceWhole) {
    const std::string path = target("exitImage.png");
    download(server.url() + "/pic.png", path, "exitLoader");
    ASSERT_TRUE(success);
    EXPECT_EQ(success->first, path);
    EXPECT_EQ(success->second, "exitLoader");
    EXPECT_EQ(read(path), picture);
    EXPECT_TRUE(noPartLeft(path));
}

TEST_F(DownloaderTest, AFailedDownloadNamesItsUnitAndLeavesNoFileAtTheDestination) {
    // Four ways to fail: an HTTP error status, a body that ends early, a redirect to a file URL
    // and a refused connection. The last entry is only a label; its URL is swapped below for a
    // port where no server is expected.
    const char* paths[] = {"/gone.png", "/cut.png", "/to-file.png", "/nothing-listens"};
    for (const char* p : paths) {
        SCOPED_TRACE(p);
        const std::string path = target("adImage.png");
        std::string url = server.url() + p;
        if (std::string(p) == "/nothing-listens") url = "http://127.0.0.1:1/x.png";
        download(url, path, "promotionLoader");
        ASSERT_TRUE(error);
        EXPECT_FALSE(success);
        EXPECT_EQ(error->tag, "promotionLoader");
        EXPECT_EQ(error->url, url);
        EXPECT_FALSE(fs::exists(path)) << "no half-written picture where a panel would open it";
        EXPECT_TRUE(noPartLeft(path));
    }
}

TEST_F(DownloaderTest, AFailureLeavesAnEarlierPictureAtThePathUntouched) {
    const std::string path = target("newImage.png");
    // The cut transfer does deliver some bytes. Had they been written straight to the destination,
    // this text would be lost.
    std::ofstream(path, std::ios::binary) << "earlier";
    download(server.url() + "/cut.png", path, "thumbLoader");
    ASSERT_TRUE(error);
    EXPECT_EQ(read(path), "earlier");
}

TEST_F(DownloaderTest, OnlyHttpAndHttpsAreFetched) {
    const std::string secret = target("secret.txt");
    // The file really exists and is readable, so the failure comes from the URL's scheme and not
    // from a missing source.
    std::ofstream(secret) << "not for a feed";
    const std::string path = target("exitImage.png");
    download("file://" + secret, path, "exitLoader");
    ASSERT_TRUE(error);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DownloaderTest, AnUnwritableDestinationIsAnError) {
    // The source is the good picture, so the missing parent folder is the only reason to fail.
    download(server.url() + "/pic.png", target("no-such-folder/exitImage.png"), "exitLoader");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->tag, "exitLoader");
}

// The partial file is a fresh one of the downloader's own: a link planted where a
// fixed partial name would be cannot send the picture's bytes into another file.
TEST_F(DownloaderTest, ALinkPlantedAtThePartialNameIsNotWrittenThrough) {
    const std::string path = target("adImage.png");
    const std::string victim = target("victim.txt");
    std::ofstream(victim) << "the player's";
    fs::create_symlink(victim, path + ".part");
    download(server.url() + "/pic.png", path, "promotionLoader");
    ASSERT_TRUE(success);
    EXPECT_EQ(read(victim), "the player's");
    EXPECT_EQ(read(path), picture);
    // symlink_status looks at the link itself; plain status would follow it to the victim.
    // noPartLeft cannot be used here because the planted link matches its prefix.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path + ".part"))) << "what was planted is left alone";
}

// Only a plain file at the destination is replaced; anything else stays and the unit fails.
TEST_F(DownloaderTest, ADestinationThatIsNotAPlainFileIsRefused) {
    const std::string folder = target("exitImage.png");
    fs::create_directories(folder);
    const std::string linked = target("newImage.png");
    // The link dangles, as victim.txt is never created. If the picture were written through it,
    // the file would appear, which the last check rules out.
    fs::create_symlink(target("victim.txt"), linked);
    for (const std::string& path : {folder, linked}) {
        SCOPED_TRACE(path);
        download(server.url() + "/pic.png", path, "exitLoader");
        ASSERT_TRUE(error);
        EXPECT_NE(error->message.find("not a plain file"), std::string::npos) << error->message;
        EXPECT_TRUE(noPartLeft(path));
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(linked)));
    EXPECT_FALSE(fs::exists(target("victim.txt")));
}

// Partial files of a run killed mid-download: only the downloader's own names for the
// given pictures go, and nothing else in the folder.
TEST_F(DownloaderTest, StalePartialFilesOfTheNamedPicturesAreRemovedAndNothingElse) {
    const fs::path folder = dir / "writable";
    // A name is removed only if it is a given picture, then .part-, then exactly six letters or
    // digits. So abc is too short, abcdefg too long, ab.d3f holds a dot, and .keep adds text after
    // a valid ending. The xexit.png entry shows that the picture's name must match from its start.
    struct Case {
        const char* name;
        bool removed;
    } cases[] = {
        {"exit.png.part-a1B2c3", true},    {"ad.png.part-ZZZZZZ", true},    {"ad.png.part-000000", true},
        {"exit.png", false},               {"exit.png.part-abc", false},    {"exit.png.part-abcdefg", false},
        {"exit.png.part-ab.d3f", false},   {"other.png.part-a1B2c3", false}, {"xexit.png.part-a1B2c3", false},
        {"exit.png.part-a1B2c3.keep", false}, {"settings.db", false},
    };
    for (auto& c : cases) std::ofstream(folder / c.name) << "bytes";
    // FOLDER and LINKED are valid six-letter endings, so these two entries survive because of
    // their kind, not their name. The count below stays at the three plain files.
    fs::create_directory(folder / "ad.png.part-FOLDER");
    std::ofstream(dir / "victim") << "keep";
    fs::create_symlink(dir / "victim", folder / "ad.png.part-LINKED");
    EXPECT_EQ(Downloader::removeStaleParts(folder.string(), {"exit.png", "ad.png"}), 3u);
    for (auto& c : cases) EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(folder / "ad.png.part-FOLDER"));
    EXPECT_TRUE(fs::is_symlink(folder / "ad.png.part-LINKED"));
    EXPECT_EQ(read((dir / "victim").string()), "keep");
    EXPECT_EQ(countOf("log", "text", "downloads: removed 3 partial files an earlier run left in " + folder.string()), 1);
    // A folder that does not exist counts as nothing to remove and does not throw.
    EXPECT_EQ(Downloader::removeStaleParts((dir / "nowhere").string(), {"exit.png"}), 0u);
}

// A server that sends its headers and then nothing: the download fails once it has
// been silent for the stall time, leaves no file, and the trace says so.
TEST_F(DownloaderTest, ADownloadSilentAfterItsHeadersFailsAtTheStallTimeOut) {
    std::optional<Downloader::Error> failed;
    Downloader d({nullptr, [&](const Downloader::Error& e) { failed = e; }, nullptr}, 4);
    // Shorter than the server's silence, so the downloader must give up first.
    d.setStallTimeout(1);
    const auto started = std::chrono::steady_clock::now();
    d.startBatch({{server.url() + "/silent.png", target("silent.png"), "thumbLoader"}});
    ASSERT_TRUE(framesUntil([&] { return failed.has_value(); }));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The lower bound leaves a tenth of a second of slack under the one second timeout; the upper
    // one stays below the server's 2.5 seconds.
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 2.4) << "it waited for the server to hang up";
    EXPECT_EQ(failed->tag, "thumbLoader");
    EXPECT_NE(failed->message.find("Timeout"), std::string::npos) << failed->message;
    EXPECT_FALSE(fs::exists(target("silent.png")));
    EXPECT_TRUE(noPartLeft(target("silent.png")));
    const std::size_t i = Trace::instance().find("download", {{"tag", "thumbLoader"}});
    ASSERT_NE(i, Trace::npos);
    const TraceEvent& e = Trace::instance().events()[i];
    EXPECT_EQ(e.text("ok"), "false");
    // The headers had arrived before the silence, so the status is 200 although the download
    // failed. Success must be judged by the ok field, not by the status.
    EXPECT_EQ(e.text("status"), "200");
    EXPECT_EQ(e.text("bytes"), "0");
    EXPECT_EQ(e.text("path"), target("silent.png"));
    EXPECT_EQ(e.text("error"), failed->message);
}
