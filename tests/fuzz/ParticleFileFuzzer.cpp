// A particle file: loaded into an emitter that is then run for a second in a few long
// frames (each emits its share), so every number of the file reaches the simulation.
#include <cstdint>
#include <string>

#include "engine/io/FileUtils.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/fuzz/FuzzScratch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietEngine();
    fuzz::FuzzScratch::write("fuzz.plist", nullptr, 0);
    eng::FileUtils::instance().setDefaultRoot(fuzz::FuzzScratch::dir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzScratch::write("fuzz.plist", data, size);
    auto ps = eng::ParticleSystem::create("fuzz.plist");
    ps->resetSystem();
    for (int f = 0; f < 4; ++f) ps->update(0.25);
    if (ps->particles().size() > static_cast<std::size_t>(ps->config().maxParticles)) __builtin_trap();
    ps->stopSystem();
    ps->update(1.0 / 30);
    return 0;
}
