// The desktop host's program: plays Braidora in a window, or headless from a script.
#include <cstdio>

#include "hosts/desktop/Host.h"
#include "hosts/desktop/HostOptions.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!HostOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "braidora: %s\n%s\n", error.c_str(), HostOptions::usage());
        return 2;
    }
    if (options.help) {
        std::printf("%s\n", HostOptions::helpText().c_str());
        return 0;
    }
    Host host(options);
    return host.run();
}
