#include "game/promo/Promotion.h"

#include <optional>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"
#include "game/promo/PromoLinks.h"
#include "game/settings/SettingsKeys.h"

namespace {

constexpr Promotion::Picture kExit{"exitImage.png", key::exitImagePath, key::downloadExitImageComplete, "exitLoader"},
    kPromotion{"adImage.png", key::adImagePath, key::downloadAdImageComplete, "promotionLoader"},
    kThumb{"newImage.png", key::newImagePath, key::downloadThumbImageComplete, "thumbLoader"};

// The text of a feed that came back, kept under `key`: what is parsed is what the
// store keeps. A feed that did not come back ends the wait for pictures: nothing.
std::optional<std::string> keptFeed(const eng::WebReply& reply, const char* key) {
    auto& store = eng::SettingsStore::instance();
    if (!reply.received || reply.status != 200) {
        store.setBool(key::laodingImages, false);
        return std::nullopt;
    }
    store.setString(key, reply.body);
    return store.getString(key, "NULL");
}

}  // namespace

Promotion& Promotion::instance() {
    static Promotion promotion;
    return promotion;
}

Promotion::Promotion() { reset(); }

void Promotion::reset() {
    eng::Downloader::Callbacks callbacks;
    callbacks.onSuccess = [this](const std::string& url, const std::string& path, const std::string& tag) {
        successCallback(url, path, tag);
    };
    callbacks.onError = [this](const eng::Downloader::Error& e) { errorCallback(e); };
    callbacks.onProgress = [this](const std::string& tag, std::int64_t got, std::int64_t total) {
        progressCallback(tag, got, total);
    };
    downloader_ = std::make_unique<eng::Downloader>(std::move(callbacks), kConnectTimeout);
    // A run killed in the middle of a download leaves its partial pictures, and each
    // launch would add to them. Those of this run's downloader went with it above.
    if (const auto& folder = eng::FileUtils::instance().writablePath(); !folder.empty())
        eng::Downloader::removeStaleParts(folder, {kExit.file, kPromotion.file, kThumb.file});
    finished_ = 0;
    exitStarted_ = promotionStarted_ = thumbStarted_ = false;
    exitFeed_ = {};
    promotionFeed_ = {};
}

void Promotion::callForLinks() {
    auto& store = eng::SettingsStore::instance();
    auto& web = eng::WebClient::instance();
    if (!store.getBool(key::downloadExitImageComplete, false))
        web.get(PromoLinks::exitFeed(), kRequestTag, kConnectTimeout,
                [this](const eng::WebReply& r) { onExitFeedReply(r); });
    if (!(store.getBool(key::downloadAdImageComplete, false) && store.getBool(key::laodingImages, false)))
        web.get(PromoLinks::promotionFeed(), kRequestTag, kConnectTimeout,
                [this](const eng::WebReply& r) { onPromotionFeedReply(r); });
}

void Promotion::onExitFeedReply(const eng::WebReply& reply) {
    const auto feed = keptFeed(reply, key::rulesExitMetaResponce);
    if (!feed) return;
    exitFeed_ = ExitFeed::parse(*feed);
    if (!exitFeed_.complete) {
        eng::log("exit feed: not in the <ids>…</ids><img>…</img> form; no exit picture is fetched");
        return;
    }
    requestPicture(kExit, exitFeed_.picture, exitStarted_);
}

void Promotion::onPromotionFeedReply(const eng::WebReply& reply) {
    const auto feed = keptFeed(reply, key::rulesMetaResponce);
    if (!feed) return;
    auto& store = eng::SettingsStore::instance();
    promotionFeed_ = PromotionFeed::parse(*feed);
    store.setInt(key::useCase, promotionFeed_.useCase);
    store.setInt(key::load, promotionFeed_.load);
    store.setInt(key::show, promotionFeed_.show);
    if (!promotionFeed_.thumbnail.empty())
        requestPicture(kThumb, promotionFeed_.thumbnail,
                       thumbStarted_);
    if (!promotionFeed_.picture.empty())
        requestPicture(kPromotion, promotionFeed_.picture, promotionStarted_);
}

void Promotion::requestPicture(const Picture& picture, const std::string& url, bool& started) {
    if (started) return;
    started = true;
    auto& store = eng::SettingsStore::instance();
    store.setBool(picture.doneKey, false);
    const std::string path = eng::FileUtils::instance().writablePath() + picture.file;
    store.setString(picture.pathKey, path);
    downloader_->startBatch({{url, path, picture.tag}});
    store.setBool(key::laodingImages, true);
}

void Promotion::successCallback(const std::string&, const std::string&, const std::string& tag) {
    ++finished_;
    auto& store = eng::SettingsStore::instance();
    // A finished picture stays marked as on disk: the panels show it only when its
    // done key says so.
    for (const auto* p : {&kExit, &kPromotion, &kThumb})
        if (tag == p->tag) store.setBool(p->doneKey, true);
}

void Promotion::errorCallback(const eng::Downloader::Error& error) {
    ++finished_;
    eng::log("promotion picture %s (%s) not downloaded: %s", error.url.c_str(), error.tag.c_str(),
             error.message.c_str());
    auto& store = eng::SettingsStore::instance();
    // What is reset belongs to the download that failed, whatever order they end in.
    if (error.tag == kExit.tag) {
        store.setString(key::rulesExitMetaResponce, "NULL");
        store.setBool(kExit.doneKey, false);
    } else if (error.tag == kPromotion.tag) {
        store.setString(key::rulesMetaResponce, "NULL");
        store.setBool(kPromotion.doneKey, false);
    } else if (error.tag == kThumb.tag) {
        // The promotion feed it came from still serves the popup.
        store.setBool(kThumb.doneKey, false);
    }
}

void Promotion::progressCallback(const std::string&, std::int64_t, std::int64_t) {}
