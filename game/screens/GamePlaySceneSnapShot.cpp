/*
 * Shows the captured picture across the whole screen, with a home and a replay item on top. init()
 * loads the picture from the writable folder, stretches it to the design area and adds the exit
 * panel. eventHandler() leaves either for the main menu or for the story scene that
 * chapterItsCaptureEnds() finds in the chapter list.
 */
#include "game/screens/GamePlaySceneSnapShot.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/io/FileUtils.h"
#include "engine/io/TextureCache.h"
#include "engine/platform/Director.h"
#include "game/chapters/ChapterList.h"
#include "game/screens/StoryRouter.h"
#include "game/screens/MainMenu.h"

// The replay starts again the chapter whose capture brought this screen.
static int chapterItsCaptureEnds() {
    // The first row with the mark wins, so the order of the list matters if several carry it; 0
    // means that none does.
    for (const ChapterRow& row : chapterList())
        if (row.frame.captureEndsIt) return row.number;
    return 0;
}

eng::ScenePtr GamePlaySceneSnapShot::createScene() { return makeScene<GamePlaySceneSnapShot>(); }

bool GamePlaySceneSnapShot::init() {
    if (!Layer::init()) return false;

    auto handler = [this](eng::Node* sender) { eventHandler(sender); };
    auto home = eng::MenuItemImage::create("home.png", "home.png", handler);
    home->setPosition(84, 420);
    auto replay = eng::MenuItemImage::create("replay.png", "replay.png", handler);
    replay->setPosition(84, 220);
    homeItem = home.get();
    replayItem = replay.get();
    // Needs the raw pointers stored just above; both items pulse with the same values.
    scaleUpDown(homeItem, 0.3f, 1.1f, 1.0f);
    scaleUpDown(replayItem, 0.3f, 1.1f, 1.0f);
    auto items = eng::Menu::create({home, replay});
    items->setPosition(0, 0);
    menu = items.get();
    addChild(items, 5);

    // The capture may have rewritten the file since the cache last read it.
    const std::string file = eng::FileUtils::instance().writablePath() + kPictureFile;
    eng::TextureCache::instance().removeTexture(file);
    auto sprite = eng::Sprite::create(file);
    photo = sprite.get();
    // With the anchor in the lower left corner and the position at 0, 0, scaling stretches the
    // picture from that corner over the screen.
    photo->setAnchorPoint({0, 0});
    photo->setPosition(0, 0);
    addChild(sprite, 0);
    // The capture's size is in pixels and the screen's in design points: cover the
    // design area whatever the window's size.
    const eng::Size pic = photo->getContentSize();
    const eng::Size screen = eng::Director::instance().getVisibleSize();
    // An unreadable picture may have no size, and dividing by it must be avoided. Each axis has
    // its own factor: a 1920 by 1280 picture on a 960 by 640 area gets 0.5 twice, while another
    // shape is stretched to fit.
    if (pic.width > 0 && pic.height > 0)
        photo->setScale(screen.width / pic.width, screen.height / pic.height);
    else
        eng::log("snapshot: %s cannot be shown; the screen keeps only its buttons", file.c_str());

    // Comes after the photo is in the tree, so its texture is in use and stays; what the earlier
    // scene left unused is released.
    eng::TextureCache::instance().removeUnusedTextures();

    // No menu is handed over, so the panel has none to switch off while it is open.
    auto panel = exitMenu::createExitMenu(nullptr, this);
    if (panel) {
        exitPanel = panel.get();
        exitPanel->setGlobalZOrder(10);
        addChild(panel, 30);
    }
    return true;
}

void GamePlaySceneSnapShot::eventHandler(eng::Node* sender) {
    // Earlier effects are stopped first; the other way round, the tap's own sound would be cut
    // off.
    stopAllEffect();
    playEffect("sounds/selection.mp3");
    if (sender == homeItem) {
        // The item is disabled and the listeners removed before the scene changes, so a second tap
        // cannot start another change.
        homeItem->setEnabled(false);
        eng::EventDispatcher::instance().removeAllListeners();
        runScene(MainMenu::createScene());
    } else if (sender == replayItem) {
        replayItem->setEnabled(false);
        eng::EventDispatcher::instance().removeAllListeners();
        runScene(createStoryScene(chapterItsCaptureEnds()));
    }
}
