// A stand-in for the maker's promotion server, for a person to see the promoted apps
// in the game: made-up exit and promotion feeds, the privacy page, and placeholder
// pictures made by assetgen at build time. Loopback only.
//   promoserver [--port N] [--pictures DIR] [--mode MODE] [--delay S]
// prints "promotion server on http://127.0.0.1:PORT" once it listens (port 0, the
// default: the system picks one), then serves until interrupted.
//
// The playthroughs also use it to misbehave, one way per run (--mode):
//   good          the feeds and pictures as they should be (the default)
//   missing       every address answers 404
//   slow          every answer waits --delay seconds (default 12) before its headers
//   malformed     feeds that are not in their grammar
//   html          feeds that answer 200 with an HTML page
//   cut           feeds that close the connection halfway through
//   redirect      feeds that redirect to themselves
//   huge          feeds of 50 MB
//   nopictures    the feeds as good, every picture 404
//   stall         the feeds as good; pictures send their headers, then nothing for --delay s
//   hugepictures  the feeds as good, pictures of 50 MB
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifndef PROMOSERVER_PICTURES
#define PROMOSERVER_PICTURES "promo-demo"
#endif

namespace {

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* kModes[] = {"good", "missing",  "slow",       "malformed", "html",        "cut",
                                  "redirect", "huge", "nopictures", "stall",     "hugepictures"};

// A body of `length` bytes of which only the first `sent` are sent before the
// connection closes (the whole of it when `sent` is `length`).
void partBody(httplib::Response& res, std::size_t length, std::size_t sent, const char* type) {
    res.set_content_provider(length, type, [length, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset >= sent) return false;  // cut short: the connection closes
        static const std::string chunk(64 * 1024, 'x');
        const std::size_t n = std::min({chunk.size(), sent - offset, length - offset});
        return sink.write(chunk.data(), n);
    });
}

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string pictures = PROMOSERVER_PICTURES;
    std::string mode = "good";
    double delay = 12;
    bool usage = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--pictures" && i + 1 < argc) {
            pictures = argv[++i];
        } else if (a == "--mode" && i + 1 < argc) {
            mode = argv[++i];
            usage = std::find(std::begin(kModes), std::end(kModes), mode) == std::end(kModes);
        } else if (a == "--delay" && i + 1 < argc) {
            delay = std::atof(argv[++i]);
            usage = !(delay >= 0 && delay <= 3600);
        } else {
            usage = true;
        }
        if (usage) {
            std::fprintf(stderr,
                         "usage: promoserver [--port N] [--pictures DIR] [--mode MODE] [--delay S]\n"
                         "  MODE: good missing slow malformed html cut redirect huge nopictures stall hugepictures\n");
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
        "crossPromo=on|privacyPopup=off|useCase=1|load=3|show=2|"
        "newApps=com.quillstudio.nails,com.quillstudio.farm,com.quillstudio.bakery,com.quillstudio.garden|"
        "thumb=" + base + "/thumb.png|popupApp=com.quillstudio.princessspa|popupPicture=" + base + "/ad.png";

    const auto wait = [delay] {
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    };
    // A feed as the mode has it.
    const auto feed = [&, mode](const std::string& path, const std::string& good, const std::string& malformed) {
        server.Get(path, [=](const httplib::Request&, httplib::Response& res) {
            if (mode == "slow") wait();
            if (mode == "missing") {
                res.status = 404;
            } else if (mode == "malformed") {
                res.set_content(malformed, "text/plain");
            } else if (mode == "html") {
                res.set_content("<!DOCTYPE html><html><body><h1>Welcome</h1><p>Not a feed.</p></body></html>",
                                "text/html");
            } else if (mode == "cut") {
                partBody(res, good.size() * 4, good.size() / 2, "text/plain");
            } else if (mode == "redirect") {
                res.set_redirect(path);
            } else if (mode == "huge") {
                partBody(res, 50u << 20, 50u << 20, "text/plain");
            } else {
                res.set_content(good, "text/plain");
            }
        });
    };
    feed("/exit.txt", exitFeed, "<ids>com.quillstudio.only</ids><img>");
    feed("/promotion.txt", promotionFeed, "useCase=x|load=|show=999999999999999999999|=|==|newApps=,,,,,|thumb=" + base +
                                              "/no-such-thumb.png||popupPicture=ftp://" + host + "/ad.png");
    server.Get("/privacy.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body><h1>Privacy</h1><p>A made-up privacy page for the demo.</p></body></html>",
                        "text/html");
    });
    for (const char* name : {"exit.png", "ad.png", "thumb.png"}) {
        const std::string body = readFile(std::filesystem::path(pictures) / name);
        if (body.empty()) std::fprintf(stderr, "promoserver: %s/%s is missing; it answers 404\n", pictures.c_str(), name);
        server.Get(std::string("/") + name, [=](const httplib::Request&, httplib::Response& res) {
            if (mode == "slow") wait();
            if (body.empty() || mode == "missing" || mode == "nopictures") {
                res.status = 404;
            } else if (mode == "hugepictures") {
                partBody(res, 50u << 20, 50u << 20, "image/png");
            } else if (mode == "stall") {
                // The headers go out; the body never comes, until the delay is over.
                res.set_content_provider(body.size(), "image/png",
                                         [wait](std::size_t, std::size_t, httplib::DataSink&) {
                                             wait();
                                             return false;
                                         });
            } else {
                res.set_content(body, "image/png");
            }
        });
    }
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "promoserver: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
    std::printf("promotion server on %s\n", base.c_str());
    std::fflush(stdout);
    return server.listen_after_bind() ? 0 : 1;
}
