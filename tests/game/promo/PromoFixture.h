#pragma once
// The game's own screens and data, a fresh promotion downloader, the messages sent
// to the Android side kept in `sent`, and a loopback server playing the maker's:
// its feeds under a prefix per variant ("/good/exit.txt", "/good/promotion.txt"),
// its pictures beside them.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "engine/platform/Application.h"
#include "game/promo/NDKHelper.h"
#include "game/promo/PromoLinks.h"
#include "game/promo/Promotion.h"
#include "game/screens/ScreenFixture.h"
#include "game/settings/SettingsKeys.h"
#include "support/LoopbackServer.h"

class PromoFixture : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        NDKHelper::Reset();
        NDKHelper::SetNativeSide([this](const std::string& text) { sent.push_back(text); });
        Promotion::instance().reset();
        PromoLinks::useBuildSettings();
        launchValues();
    }
    void TearDown() override {
        Promotion::instance().reset();
        PromoLinks::useBuildSettings();
        NDKHelper::SetNativeSide(nullptr);
        NDKHelper::Reset();
        ScreenFixture::TearDown();
    }

    /// What the consent scene and the splash leave in the store at every launch.
    static void launchValues() {
        auto& store = eng::SettingsStore::instance();
        store.setInt(key::useCase, 2);
        store.setInt(key::load, 5);
        store.setInt(key::show, 1);
        for (const char* k : {key::rulesMetaResponce, key::rulesExitMetaResponce, key::exitImagePath,
                              key::adImagePath, key::newImagePath})
            store.setString(k, "NULL");
        store.setBool(key::laodingImages, true);
        store.setBool(key::downloadAdImageComplete, false);
        store.setBool(key::downloadExitImageComplete, false);
        store.setBool(key::downloadThumbImageComplete, false);
    }

    /// The exit feed in the maker's grammar, its picture at `picture` on the server.
    std::string exitFeed(const std::string& picture = "/exit.png") const {
        return "<ids>com.quill.one,com.quill.two,com.quill.three,com.quill.four</ids><img>" + server.url() + picture +
               "</img>";
    }
    /// The promotion feed with both pictures on the server ("" leaves a field empty).
    std::string promotionFeed(const std::string& thumb = "/thumb.png", const std::string& picture = "/ad.png") const {
        return "switch1=on|switch2=off|useCase=3|load=7|show=2|newApps=com.new.a,com.new.b,com.new.c,com.new.d|thumb=" +
               (thumb.empty() ? "" : server.url() + thumb) + "|popup=com.pop.app|picture=" +
               (picture.empty() ? "" : server.url() + picture);
    }
    /// Both feeds under "/<variant>/", and every picture the feeds may name.
    void serveVariant(const std::string& variant, const std::string& exit, const std::string& promotion) {
        server.serve("/" + variant + "/exit.txt", exit);
        server.serve("/" + variant + "/promotion.txt", promotion);
    }
    void servePictures() {
        server.serve("/exit.png", testing_support::pngHeader(400, 400), "image/png");
        server.serve("/ad.png", testing_support::pngHeader(600, 400), "image/png");
        server.serve("/thumb.png", testing_support::pngHeader(300, 300), "image/png");
        server.status("/gone.png", 404);
    }
    void useVariant(const std::string& variant) { PromoLinks::pointAt(server.url() + "/" + variant); }

    static std::string text(const char* k) { return eng::SettingsStore::instance().getString(k, "?"); }
    static bool flag(const char* k) { return eng::SettingsStore::instance().getBool(k, false); }
    static int number(const char* k) { return eng::SettingsStore::instance().getInt(k, -1); }
    std::string writable(const std::string& name) const { return eng::FileUtils::instance().writablePath() + name; }

    /// Puts the exit feed in the cache and its picture sheet on disk, as a finished
    /// download leaves them.
    void exitPictureOnDisk() {
        auto& store = eng::SettingsStore::instance();
        store.setString(key::rulesExitMetaResponce, exitFeed());
        std::ofstream(writable("exitImage.png"), std::ios::binary) << testing_support::pngHeader(400, 400);
        store.setString(key::exitImagePath, writable("exitImage.png"));
        store.setBool(key::downloadExitImageComplete, true);
    }

    /// The open-URL service is the application's: addresses handed to it land in the trace.
    struct TestApplication : eng::Application {
        bool applicationDidFinishLaunching() override { return true; }
    } application;
    testing_support::LoopbackServer server;
    std::vector<std::string> sent;
};
