/*
 * Reads a particle description from JSON and simulates it in the node's own update. create() fills
 * config_ through parse(), and an unusable file leaves a system that emits nothing. Each update()
 * first emits what the rate has built up, then ages, moves and recolours every particle, and last
 * drops those whose life is over. Stopping ends only the emission, while a reset also clears the
 * particles.
 */
#include "engine/particles/ParticleSystem.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/base/NumberCast.h"
#include "engine/io/FileUtils.h"

namespace eng {

ParticleSystem::ParticleSystem() {
    setAnchorPoint({0.5f, 0.5f});
    scheduleUpdate();
}

static constexpr double kMaxSize = 4096;

// A missing key or a value that is not a number gives def.
static double num(json_t* o, const char* key, double def) {
    json_t* v = json_object_get(o, key);
    return json_is_number(v) ? json_number_value(v) : def;
}

// c comes in holding the defaults and keeps them for absent keys; on failure it is not touched.
bool ParticleSystem::parse(const std::string& text, ParticleConfig& c, std::string& error) {
    json_error_t err;
    json_t* root = json_loadb(text.data(), text.size(), 0, &err);
    if (!root || !json_is_object(root)) {
        error = root ? "not an object" : err.text;
        // json_decref() accepts null, so both failures can share this path.
        json_decref(root);
        return false;
    }
    c.duration = num(root, "duration", c.duration);
    // Held to their range before any cast: a file may say 1e30 particles.
    c.maxParticles = clampedInt(num(root, "maxParticles", c.maxParticles), 0, 2000);
    c.emissionRate = std::clamp(num(root, "emissionRate", c.emissionRate), 0.0, 10000.0);
    c.life = std::clamp(num(root, "life", c.life), 0.01, 3600.0);
    c.lifeVar = num(root, "lifeVar", c.lifeVar);
    c.speed = num(root, "speed", c.speed);
    c.speedVar = num(root, "speedVar", c.speedVar);
    c.angle = num(root, "angle", c.angle);
    c.angleVar = num(root, "angleVar", c.angleVar);
    // Bigger than any screen is a broken number, and the renderer would have to cut it.
    c.startSize = std::clamp(num(root, "startSize", c.startSize), -kMaxSize, kMaxSize);
    c.endSize = std::clamp(num(root, "endSize", c.endSize), -kMaxSize, kMaxSize);
    c.posVarX = num(root, "posVarX", c.posVarX);
    c.posVarY = num(root, "posVarY", c.posVarY);
    // A short array changes only its leading channels: [255, 0] sets red and green and keeps the
    // default blue and alpha.
    auto colour = [&](const char* key, double* out) {
        json_t* a = json_object_get(root, key);
        if (!json_is_array(a)) return;
        for (size_t i = 0; i < 4 && i < json_array_size(a); ++i)
            if (json_is_number(json_array_get(a, i))) out[i] = std::clamp(json_number_value(json_array_get(a, i)), 0.0, 255.0);
    };
    colour("startColor", c.startColor);
    colour("endColor", c.endColor);
    if (json_t* g = json_object_get(root, "gravity"); json_is_array(g) && json_array_size(g) == 2)
        c.gravity = Vec2(static_cast<float>(json_number_value(json_array_get(g, 0))),
                         static_cast<float>(json_number_value(json_array_get(g, 1))));
    if (json_t* t = json_object_get(root, "texture"); json_is_string(t)) c.texture = json_string_value(t);
    json_decref(root);
    return true;
}

std::shared_ptr<ParticleSystem> ParticleSystem::create(const std::string& file) {
    auto ps = std::make_shared<ParticleSystem>();
    ps->file_ = file;
    std::string path = FileUtils::instance().fullPathFor(file);
    if (path.empty()) {
        // With no room for particles, the loop in update() never emits.
        ps->config_.maxParticles = 0;
        return ps;
    }
    std::string error;
    if (!parse(FileUtils::readFile(path), ps->config_, error)) {
        log("particle file %s is broken (%s); it shows nothing", file.c_str(), error.c_str());
        ps->config_ = ParticleConfig{};
        ps->config_.maxParticles = 0;
    }
    return ps;
}

// A xorshift step; seed_ must not be 0, which would stay 0 for good. The low 24 bits divided by
// 2^24 give a value from 0 up to but not including 1, exact in a float.
float ParticleSystem::random01() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return (seed_ & 0xffffff) / float(0x1000000);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitDebt_ = 0;
}

void ParticleSystem::emitOne() {
    // Base 90 with variation 10 gives values from 80 to just under 100.
    auto spread = [this](double base, double var) { return base + var * (random01() * 2 - 1); };
    Particle p;
    double a = spread(config_.angle, config_.angleVar) * std::numbers::pi / 180;
    double s = spread(config_.speed, config_.speedVar);
    p.pos = Vec2(static_cast<float>(spread(0, config_.posVarX)), static_cast<float>(spread(0, config_.posVarY)));
    p.vel = Vec2(static_cast<float>(std::cos(a) * s), static_cast<float>(std::sin(a) * s));
    // A variation larger than the life could give zero or less; the floor keeps the division by
    // life in update() valid.
    p.life = static_cast<float>(std::max(0.05, spread(config_.life, config_.lifeVar)));
    particles_.push_back(p);
}

void ParticleSystem::update(double dt) {
    if (active_) {
        elapsed_ += dt;
        // Fractions carry over between frames: at rate 10 and dt 0.016 each frame adds 0.16, so
        // the seventh reaches 1.12, emits one particle and keeps 0.12.
        emitDebt_ += config_.emissionRate * dt;
        while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < config_.maxParticles) {
            emitOne();
            emitDebt_ -= 1;
        }
        // The system is full. Keeping the debt would release a burst as soon as particles die.
        if (emitDebt_ >= 1) emitDebt_ = 0;
        // A negative duration emits without end. Particles already out live on after active_
        // falls.
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }
    if (particles_.empty()) return;
    const float fdt = static_cast<float>(dt);
    for (auto& p : particles_) {
        p.age += fdt;
        p.vel = p.vel + config_.gravity * fdt;
        p.pos = p.pos + p.vel * fdt;
        // The last step may carry age past life; the cap holds size and colour at their end
        // values, which mix() needs to stay within a byte.
        float k = std::min(1.f, p.age / p.life);
        p.size = static_cast<float>(config_.startSize + (config_.endSize - config_.startSize) * k);
        // Rounds half away from zero like lround, exactly (the value is 0 … 255), without the call.
        auto mix = [k](double a, double b) {
            const double x = a + (b - a) * k;
            const auto whole = static_cast<int>(x);
            return static_cast<std::uint8_t>(whole + (x - whole >= 0.5 ? 1 : 0));
        };
        p.r = mix(config_.startColor[0], config_.endColor[0]);
        p.g = mix(config_.startColor[1], config_.endColor[1]);
        p.b = mix(config_.startColor[2], config_.endColor[2]);
        p.a = mix(config_.startColor[3], config_.endColor[3]);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace eng
