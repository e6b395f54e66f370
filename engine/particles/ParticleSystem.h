#pragma once
// A particle emitter loaded from a particle file (JSON; see docs/game-data.md).
// Particles live in the emitter's own space; it simulates only while it is active
// or has particles left, with its own random source so it never disturbs the game's.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"

namespace eng {

struct ParticleConfig {
    double duration = -1;  ///< seconds of emission; -1 endless
    int maxParticles = 60;
    double emissionRate = 60;  ///< particles a second
    double life = 1, lifeVar = 0.3;
    double speed = 120, speedVar = 40;
    double angle = 90, angleVar = 180;  ///< degrees, counter-clockwise from +x
    double startSize = 16, endSize = 4;
    double startColor[4] = {255, 230, 120, 255};
    double endColor[4] = {255, 120, 200, 0};
    Vec2 gravity{0, -60};
    double posVarX = 0, posVarY = 0;
    std::string texture;  ///< picture for each particle; "" draws a soft dot
};

struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1, size = 8;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class ParticleSystem : public Node {
public:
    ParticleSystem();
    /// Loads the file; a missing or broken file gives an empty emitter (and a log line).
    static std::shared_ptr<ParticleSystem> create(const std::string& file);
    static bool parse(const std::string& json, ParticleConfig& out, std::string& error);

    void resetSystem();  ///< restarts emission from the beginning
    void stopSystem();   ///< stops emitting; live particles fade out
    void setDuration(double seconds) { config_.duration = seconds; }
    double getDuration() const { return config_.duration; }
    bool isActive() const { return active_; }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    const std::string& file() const { return file_; }

    void update(double dt) override;

private:
    float random01();
    void emitOne();

    ParticleConfig config_;
    std::string file_;
    std::vector<Particle> particles_;
    bool active_ = true;
    double elapsed_ = 0, emitDebt_ = 0;
    std::uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace eng
