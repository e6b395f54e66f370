/*
 * Looks the number up in the chapter list and calls the maker in its row, or returns null when
 * there is no row.
 */
#include "game/screens/StoryRouter.h"

#include "game/chapters/ChapterList.h"

eng::ScenePtr createStoryScene(int n) {
    const ChapterRow* row = chapter(n);
    return row ? row->make() : nullptr;
}
