// Each chapter's story popup, while it is in, shows exactly the one text the chapter
// names, whatever its scene file shows at first: the intro popups here, the later ones
// of chapters 2 and 3 with their chapters' tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/chapters/ScenePlay.h"
#include "game/screens/StoryRouter.h"

class StoryPopupTextsTest : public testing_support::ScenePlay {};

TEST_F(StoryPopupTextsTest, EachIntroPopupShowsExactlyItsChaptersText) {
    const std::pair<int, std::vector<std::string>> intros[] = {
        {1, {}},  // a picture without texts
        {4, {"text5"}},
        {5, {"text6"}},
        {7, {"text7"}},
    };
    for (const auto& [scene, texts] : intros) {
        SCOPED_TRACE(scene);
        start([n = scene] { return createStoryScene(n); });
        EXPECT_GE(expectPopupTexts(texts, 12), 4 * 30) << "in for its 4 s";
    }
}
