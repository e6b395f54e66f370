/*
 * Maps sound kind names to enum values by an exact, case-sensitive search of a small table, giving
 * nullopt for an unknown name.
 */
#include "tools/assetgen/SoundKind.h"

namespace assetgen {

namespace {

struct NamedKind {
    std::string_view name;
    SoundKind kind;
};

constexpr NamedKind kKinds[] = {
    {"tone", SoundKind::Tone},   {"chirp", SoundKind::Chirp},   {"chime", SoundKind::Chime},
    {"pop", SoundKind::Pop},     {"noise", SoundKind::Noise},   {"jingle", SoundKind::Jingle},
    {"loop", SoundKind::Loop},   {"voice", SoundKind::Voice},
};

}  // namespace

std::optional<SoundKind> soundKindFromName(std::string_view name) {
    for (const NamedKind& k : kKinds) {
        if (k.name == name) return k.kind;
    }
    return std::nullopt;
}

// Written out separately from kKinds, so a new kind must be added to both.
const char* soundKindNameList() { return "tone, chirp, chime, pop, noise, jingle, loop, voice"; }

}  // namespace assetgen
