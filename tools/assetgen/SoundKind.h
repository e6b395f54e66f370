#pragma once
// The placeholder sound recipes a manifest line can ask for, by their manifest names.
#include <optional>
#include <string_view>

namespace assetgen {

enum class SoundKind { Tone, Chirp, Chime, Pop, Noise, Jingle, Loop, Voice };

std::optional<SoundKind> soundKindFromName(std::string_view name);
/// Every kind name, for the "unknown kind" message.
const char* soundKindNameList();

}  // namespace assetgen
