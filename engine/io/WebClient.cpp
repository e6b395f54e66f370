#include "engine/io/WebClient.h"

namespace eng {

WebClient& WebClient::instance() {
    static WebClient client;
    return client;
}

void WebClient::shutdown() { shut_ = true; }

}  // namespace eng
