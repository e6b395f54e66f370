// The two feeds of the maker's server, as any server (or anyone between) could send
// them: both parsers see every input.
#include <cstdint>
#include <string>

#include "game/promo/ExitFeed.h"
#include "game/promo/PromotionFeed.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ExitFeed exit = ExitFeed::parse(text);
    const PromotionFeed promo = PromotionFeed::parse(text);
    // What the overlay is handed is always within its bounds.
    if (promo.useCase < 1 || promo.useCase > 3 || promo.load < 0 || promo.load > 30 || promo.show < 0 || promo.show > 30)
        __builtin_trap();
    (void)exit;
    return 0;
}
