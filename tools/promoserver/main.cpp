// A stand-in for the maker's promotion server, for a person to see the promoted apps
// in the game: made-up exit and promotion feeds, the privacy page, and placeholder
// pictures made by assetgen at build time. Loopback only.
//   promoserver [--port N] [--pictures DIR]
// prints "promotion server on http://127.0.0.1:PORT" once it listens (port 0, the
// default: the system picks one), then serves until interrupted.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef PROMOSERVER_PICTURES
#define PROMOSERVER_PICTURES "promo-demo"
#endif

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string pictures = PROMOSERVER_PICTURES;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--pictures" && i + 1 < argc) {
            pictures = argv[++i];
        } else {
            std::fprintf(stderr, "usage: promoserver [--port N] [--pictures DIR]\n");
            return 2;
        }
    }
    httplib::Server server;
    const std::string host = "127.0.0.1";  // never reachable from another machine
    if (port == 0)
        port = server.bind_to_any_port(host);
    else if (!server.bind_to_port(host, port))
        port = -1;
    if (port <= 0) {
        std::fprintf(stderr, "promoserver: no port to listen on\n");
        return 1;
    }
    const std::string base = "http://" + host + ":" + std::to_string(port);
    const std::string exitFeed = "<ids>com.quillstudio.hairsalon,com.quillstudio.petvet,com.quillstudio.cakeshop,"
                                 "com.quillstudio.ponycare</ids><img>" + base + "/exit.png</img>";
    const std::string promotionFeed =
        "crossPromo=on|privacyPopup=off|useCase=2|load=5|show=1|"
        "newApps=com.quillstudio.nails,com.quillstudio.farm,com.quillstudio.bakery,com.quillstudio.garden|"
        "thumb=" + base + "/thumb.png|popupApp=com.quillstudio.princessspa|popupPicture=" + base + "/ad.png";

    server.Get("/exit.txt", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(exitFeed, "text/plain");
    });
    server.Get("/promotion.txt", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(promotionFeed, "text/plain");
    });
    server.Get("/privacy.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><h1>Privacy</h1><p>A made-up privacy page for the demo.</p></body></html>",
                        "text/html");
    });
    for (const char* name : {"exit.png", "ad.png", "thumb.png"}) {
        const std::string body = readFile(std::filesystem::path(pictures) / name);
        if (body.empty()) std::fprintf(stderr, "promoserver: %s/%s is missing; it answers 404\n", pictures.c_str(), name);
        server.Get(std::string("/") + name, [body](const httplib::Request&, httplib::Response& res) {
            if (body.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(body, "image/png");
        });
    }
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "promoserver: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
    std::printf("promotion server on %s\n", base.c_str());
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
