// Shared by the fuzz targets: a silent engine console, a scratch folder of this process (in memory
// where the system has one), and the check that stops the run on a broken round trip.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/console.h"

namespace fuzzing {

inline void Quiet() {
    static const bool done = [] {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        return true;
    }();
    (void)done;
}

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path shm = "/dev/shm";
        const std::filesystem::path base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
        auto d = base / ("qn-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        // Removed at exit; the name is kept in plain memory, which outlives every static object.
        static char name[4096];
        std::snprintf(name, sizeof name, "%s", d.c_str());
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return d;
    }();
    return dir;
}

// The whole file; empty when it can't be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A round trip that did not come back: print both sides and stop the run.
[[noreturn]] inline void Mismatch(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "%s differs after a round trip:\n--- first\n%s\n--- second\n%s\n", what, first.c_str(),
                 second.c_str());
    std::abort();
}

}  // namespace fuzzing
