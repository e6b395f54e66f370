#pragma once
// The settings every transfer of the engine shares (web requests and downloads), so
// the two cannot drift apart on what they accept from outside.
#include <curl/curl.h>

#include <string>

namespace eng::curl {

/// Makes sure libcurl is initialised once per process (on the game's thread).
void globalInit();

/// True for addresses the engine is willing to fetch: http:// and https:// only.
bool fetchable(const std::string& url);

/// A new easy handle for `url`: http and https only (redirects too, at most five),
/// no signals, the given connect time-out. Null when libcurl cannot make one.
CURL* makeEasy(const std::string& url, double connectTimeout);

}  // namespace eng::curl
