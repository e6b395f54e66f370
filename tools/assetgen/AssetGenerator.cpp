#include "tools/assetgen/AssetGenerator.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "tools/assetgen/AtlasWriter.h"
#include "tools/assetgen/ManifestParser.h"
#include "tools/assetgen/PictureRenderer.h"
#include "tools/assetgen/SoundSynth.h"
#include "tools/assetgen/WavWriter.h"

namespace fs = std::filesystem;

namespace assetgen {

namespace {

constexpr const char* kUsage =
    "usage: assetgen --out DIR [--pics FILE|DIR]... [--sounds FILE|DIR]... [--mp3-encoder PROGRAM] [--atlases]";

struct Options {
    fs::path outDir;
    std::string mp3Encoder;  // lame; without it a sound named .mp3 holds WAVE data
    std::vector<fs::path> pics;
    std::vector<fs::path> sounds;
    bool atlases = false;
};

bool parseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--atlases") {
            options.atlases = true;
            continue;
        }
        if (flag != "--out" && flag != "--pics" && flag != "--sounds" && flag != "--mp3-encoder") {
            err << "assetgen: unknown argument '" << flag << "'\n" << kUsage << "\n";
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            err << "assetgen: " << flag << " needs a value\n" << kUsage << "\n";
            return false;
        }
        const std::string& value = args[++i];
        if (flag == "--out") {
            if (!options.outDir.empty()) {
                err << "assetgen: --out given twice\n";
                return false;
            }
            options.outDir = value;
        } else if (flag == "--mp3-encoder") {
            options.mp3Encoder = value;
        } else {
            (flag == "--pics" ? options.pics : options.sounds).push_back(value);
        }
    }
    if (options.outDir.empty()) {
        err << "assetgen: --out is required\n" << kUsage << "\n";
        return false;
    }
    return true;
}

// A folder stands for the manifests in it, in name order, so the build can pass
// assets/ and pick up new manifest files without a CMake change.
std::vector<fs::path> manifestFiles(const std::vector<fs::path>& inputs, const char* extension,
                                    std::vector<ManifestError>& errors) {
    std::vector<fs::path> files;
    for (const fs::path& input : inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> found;
            for (const fs::directory_entry& entry : fs::directory_iterator(input, ec)) {
                if (entry.path().extension() == extension && entry.is_regular_file(ec)) found.push_back(entry.path());
            }
            if (ec) errors.push_back({input.string(), 0, "cannot list folder: " + ec.message()});
            std::sort(found.begin(), found.end());
            files.insert(files.end(), found.begin(), found.end());
        } else if (fs::is_regular_file(input, ec)) {
            files.push_back(input);
        } else {
            errors.push_back({input.string(), 0, "no such manifest file or folder"});
        }
    }
    return files;
}

bool readFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

struct Job {
    const PictureEntry* picture = nullptr;
    const SoundEntry* sound = nullptr;
    int frame = 0;
    fs::path target;
};

bool namedMp3(const fs::path& target) { return target.extension() == ".mp3"; }

// A file made before sounds were encoded holds WAVE data under its .mp3 name, and is
// newer than its manifest all the same.
bool holdsWave(const fs::path& target) {
    std::ifstream in(target, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, sizeof magic) && std::string(magic, sizeof magic) == "RIFF";
}

// The generated sound, as WAVE beside the target, encoded by the named program
// (lame's command line) into `mp3`; run without a shell, so no name is ever read
// as a command.
bool encodeMp3(const std::string& encoder, const Job& job, const fs::path& mp3, std::string& error) {
    fs::path wave = job.target;
    wave += ".assetgen-wav";
    if (!WavWriter::write(wave.string(), SoundSynth::synthesize(*job.sound), SoundSynth::kSampleRate, error))
        return false;
    // Constant 64 kbit/s at the sound's own rate, mono, with the encoder's tag that
    // tells a decoder how many samples of delay and padding to drop.
    std::vector<std::string> args = {encoder, "--silent", "-m", "m", "--cbr", "-b", "64", "--resample", "22.05",
                                     wave.string(), mp3.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, encoder.c_str(), nullptr, nullptr, argv.data(), environ);
    int status = 0;
    if (spawned == 0) waitpid(pid, &status, 0);
    std::error_code ec;
    fs::remove(wave, ec);
    if (spawned != 0) {
        error = "the MP3 encoder '" + encoder + "' cannot be run: " + std::strerror(spawned);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the MP3 encoder '" + encoder + "' failed (" +
                (WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status)) : std::string("killed")) + ")";
        return false;
    }
    return true;
}

// Writes beside the target and renames over it, so an interrupted build never
// leaves a truncated file that looks up to date.
std::string runJob(const Job& job, const std::string& mp3Encoder) {
    fs::path temp = job.target;
    temp += ".assetgen-tmp";
    std::string error;
    bool ok;
    if (job.picture) {
        ok = PictureRenderer::render(*job.picture, job.frame).savePng(temp.string(), error);
    } else if (!mp3Encoder.empty() && namedMp3(job.target)) {
        ok = encodeMp3(mp3Encoder, job, temp, error);
    } else {
        ok = WavWriter::write(temp.string(), SoundSynth::synthesize(*job.sound), SoundSynth::kSampleRate, error);
    }
    std::error_code ec;
    if (ok) {
        fs::rename(temp, job.target, ec);
        if (ec) error = ec.message();
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        return job.target.string() + ": cannot write: " + error;
    }
    return {};
}

// One group of pictures a folder of a manifest, named after both ("menus-mainPage",
// "menus-selectionData_butterfly"): a folder holds the pictures of one screen or one
// part of it, drawn together, and the frames of one animation have a folder of their
// own, so a screen decodes the pages of its own parts and little else. Pictures at
// the top of the game data go in the manifest's own group ("frame").
std::vector<AtlasWriter::Group> atlasGroups(const std::vector<PictureEntry>& pictures) {
    std::vector<AtlasWriter::Group> groups;
    std::map<std::string, std::size_t> byName;
    for (const PictureEntry& p : pictures) {
        if (p.width > AtlasWriter::kLargestPicture || p.height > AtlasWriter::kLargestPicture) continue;
        for (int n = 0; n < p.outputCount(); ++n) {
            const std::string path = p.pathFor(n);
            std::string name = fs::path(p.manifest).stem().string();
            if (const std::size_t slash = path.rfind('/'); slash != std::string::npos) {
                // A page's name is one word of the index: anything but a letter or a digit becomes '_'.
                std::string folder = path.substr(0, slash);
                for (char& c : folder)
                    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                name += "-" + folder;
            }
            auto [at, added] = byName.emplace(name, groups.size());
            if (added) groups.push_back({name, {}});
            groups[at->second].paths.push_back(path);
        }
    }
    return groups;
}

// The pages are packed again when a picture was written now, or the index is missing,
// older than a manifest or packed by other rules.
bool atlasesStale(const Options& options, const std::vector<PictureEntry>& pictures, const std::vector<Job>& jobs,
                  const std::map<std::string, fs::file_time_type>& manifestTimes) {
    for (const Job& job : jobs)
        if (job.picture) return true;
    std::error_code ec;
    const fs::file_time_type packed = fs::last_write_time(options.outDir / AtlasWriter::kIndex, ec);
    if (ec) return true;
    std::ifstream index(options.outDir / AtlasWriter::kIndex, std::ios::binary);
    std::string line, last;
    while (std::getline(index, line)) last = line;
    if (last != AtlasWriter::kPacking) return true;
    for (const PictureEntry& p : pictures)
        if (auto it = manifestTimes.find(p.manifest); it != manifestTimes.end() && packed < it->second) return true;
    return false;
}

int generate(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<ManifestError> errors;
    std::vector<PictureEntry> pictures;
    std::vector<SoundEntry> sounds;
    for (const fs::path& file : manifestFiles(options.pics, ".pics", errors)) {
        std::string text;
        if (!readFile(file, text)) {
            errors.push_back({file.string(), 0, "cannot read manifest"});
            continue;
        }
        ManifestParser::parsePictures(text, file.string(), pictures, errors);
    }
    for (const fs::path& file : manifestFiles(options.sounds, ".sounds", errors)) {
        std::string text;
        if (!readFile(file, text)) {
            errors.push_back({file.string(), 0, "cannot read manifest"});
            continue;
        }
        ManifestParser::parseSounds(text, file.string(), sounds, errors);
    }

    // Two lines making one file would silently lose one of them.
    std::vector<Job> all;
    std::unordered_map<std::string, std::string> madeBy;
    const auto claim = [&](const std::string& path, const std::string& manifest, int line) {
        const std::string where = manifest + ":" + std::to_string(line);
        const auto [it, fresh] = madeBy.emplace(path, where);
        if (!fresh) errors.push_back({manifest, line, "'" + path + "' is already made by " + it->second});
        return fresh;
    };
    for (const PictureEntry& p : pictures) {
        for (int n = 0; n < p.outputCount(); ++n) {
            const std::string path = p.pathFor(n);
            if (claim(path, p.manifest, p.line)) all.push_back({&p, nullptr, n, options.outDir / path});
        }
    }
    for (const SoundEntry& s : sounds) {
        if (claim(s.path, s.manifest, s.line)) all.push_back({nullptr, &s, 0, options.outDir / s.path});
    }

    if (!errors.empty()) {
        for (const ManifestError& e : errors) err << e.text() << "\n";
        err << "assetgen: " << errors.size() << " manifest error(s); nothing written\n";
        return AssetGenerator::kBadInput;
    }

    std::map<std::string, fs::file_time_type> manifestTimes;
    std::vector<Job> jobs;
    for (Job& job : all) {
        const std::string& manifest = job.picture ? job.picture->manifest : job.sound->manifest;
        auto found = manifestTimes.find(manifest);
        if (found == manifestTimes.end()) {
            std::error_code ec;
            found = manifestTimes.emplace(manifest, fs::last_write_time(manifest, ec)).first;
        }
        std::error_code ec;
        const fs::file_time_type made = fs::last_write_time(job.target, ec);
        if (ec || made < found->second ||
            (job.sound && !options.mp3Encoder.empty() && namedMp3(job.target) && holdsWave(job.target)))
            jobs.push_back(std::move(job));
    }

    std::vector<std::string> failures;
    std::set<fs::path> folders;
    for (const Job& job : jobs) folders.insert(job.target.parent_path());
    for (const fs::path& folder : folders) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) failures.push_back(folder.string() + ": cannot create folder: " + ec.message());
    }

    if (failures.empty() && !jobs.empty()) {
        // SDL_image sets up libpng on first use, and SDL shares one pixel format
        // record between surfaces, freeing it with the last one. Doing the first
        // and holding a surface here keeps the workers from racing over either.
        IMG_Init(IMG_INIT_PNG);
        SDL_Surface* formatHolder = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
        std::vector<std::string> results(jobs.size());
        std::atomic<std::size_t> nextJob{0};
        const auto worker = [&] {
            for (std::size_t i = nextJob++; i < jobs.size(); i = nextJob++) {
                try {
                    results[i] = runJob(jobs[i], options.mp3Encoder);
                } catch (const std::exception& e) {
                    results[i] = jobs[i].target.string() + ": cannot write: " + e.what();
                }
            }
        };
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        const auto threads = static_cast<unsigned>(std::min<std::size_t>({hardware, 16, jobs.size()}));
        std::vector<std::thread> pool;
        for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
        worker();
        for (std::thread& t : pool) t.join();
        SDL_FreeSurface(formatHolder);
        IMG_Quit();
        for (std::string& r : results) {
            if (!r.empty()) failures.push_back(std::move(r));
        }
    }

    bool atlasesWritten = false;
    if (options.atlases && failures.empty() && atlasesStale(options, pictures, jobs, manifestTimes)) {
        IMG_Init(IMG_INIT_PNG);
        atlasesWritten = AtlasWriter::write(options.outDir.string(), atlasGroups(pictures), failures);
        IMG_Quit();
    }

    for (const std::string& f : failures) err << f << "\n";
    out << "assetgen: " << (jobs.size() - failures.size()) << " written, " << (all.size() - jobs.size())
        << " up to date";
    if (atlasesWritten) out << ", atlases packed";
    if (!failures.empty()) out << ", " << failures.size() << " failed";
    out << "\n";
    return failures.empty() ? AssetGenerator::kOk : AssetGenerator::kWriteFailed;
}

}  // namespace

int AssetGenerator::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options options;
    if (!parseOptions(args, options, err)) return kBadInput;
    try {
        return generate(options, out, err);
    } catch (const std::exception& e) {
        err << "assetgen: " << e.what() << "\n";
        return kWriteFailed;
    }
}

}  // namespace assetgen
