/*
 * Cuts the four ids and the picture address out of one exit feed text. Parts it finds are kept
 * even when others are missing, and a single flag carries the verdict.
 */
#include "game/promo/ExitFeed.h"

#include <vector>

#include "game/promo/FeedText.h"

ExitFeed ExitFeed::parse(const std::string& text) {
    ExitFeed feed;
    const std::vector<std::string> pieces = feedText::split(text, ',');
    // A comma in the address only adds pieces after the fourth, so more than four are accepted.
    bool ok = pieces.size() >= 4;
    if (!pieces.empty()) {
        const std::size_t open = pieces[0].find("<ids>");
        if (open != std::string::npos)
            feed.ids[0] = pieces[0].substr(open + 5);
        else
            ok = false;
    }
    if (pieces.size() > 1) feed.ids[1] = pieces[1];
    if (pieces.size() > 2) feed.ids[2] = pieces[2];
    if (pieces.size() > 3) {
        const std::string& last = pieces[3];
        const std::size_t close = last.find("</ids>");
        if (close != std::string::npos)
            feed.ids[3] = last.substr(0, close);
        else
            ok = false;
    }
    // The address is looked for after the ids, so a comma inside it cannot cut it short.
    const std::size_t idsEnd = text.find("</ids>");
    // Without "</ids>" the address is still looked for from the start, although the result can no
    // longer be complete.
    const std::size_t img = text.find("<img>", idsEnd == std::string::npos ? 0 : idsEnd);
    const std::size_t imgEnd = img == std::string::npos ? img : text.find("</img>", img + 5);
    if (img != std::string::npos && imgEnd != std::string::npos)
        feed.picture = text.substr(img + 5, imgEnd - img - 5);
    else
        ok = false;
    feed.complete = ok;
    return feed;
}
