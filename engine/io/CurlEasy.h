#pragma once
// The settings every transfer of the engine shares (web requests and downloads), so
// the two cannot drift apart on what they accept from outside.
#include <string>

#include "engine/io/CurlLibrary.h"

namespace eng::curl {

/// libcurl, loaded and initialised once per process (on the game's thread) on the
/// first call; nullptr, said once in the log, when it cannot be loaded.
const CurlLibrary* globalInit();

/// True for addresses the engine is willing to fetch: http:// and https:// only.
bool fetchable(const std::string& url);

/// A new easy handle for `url`: http and https only (redirects too, at most five),
/// no signals, the given connect time-out. Null when libcurl cannot make one, or
/// cannot be loaded.
CURL* makeEasy(const std::string& url, double connectTimeout);

}  // namespace eng::curl
