// qnclient: the headless game client. Runs a game folder for a number of frames.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::string game = "demo";
    std::string data = "qnclient-data";
    long frames = 60;
    long fps = 30;
};

int Usage(const char* why) {
    std::fprintf(stderr, "qnclient: %s\nusage: qnclient [--game DIR] [--data DIR] [--frames N] [--fps N]\n", why);
    return 2;
}

bool ParsePositive(const char* text, long& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v <= 0) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (i + 1 >= argc) return Usage(("missing value for " + std::string(a)).c_str());
        const char* v = argv[++i];
        if (a == "--game") opt.game = v;
        else if (a == "--data") opt.data = v;
        else if (a == "--frames") { if (!ParsePositive(v, opt.frames)) return Usage("--frames takes a positive number"); }
        else if (a == "--fps") { if (!ParsePositive(v, opt.fps)) return Usage("--fps takes a positive number"); }
        else return Usage(("unknown argument " + std::string(a)).c_str());
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(opt.game, ec)) return Usage(("game folder not found: " + opt.game).c_str());
    std::printf("qnclient: game %s, %ld frames\n", opt.game.c_str(), opt.frames);
    return 0;
}
