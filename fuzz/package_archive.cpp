// Package archives: any bytes unpacked by PackageDefaultPacker into a scratch folder "box/out". The
// unpack succeeds or fails with a FormatException or IOException naming the archive; nothing ever
// lands outside "box/out" (a marker file and a link out of the folder sit beside it); every name
// reported is a file under the folder; and what unpacked packs again into an archive that unpacks
// to the same files.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "fuzz/fuzz_support.h"
#include "remote_package/package_packer.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fault(const std::string& what, const std::string& detail = "") { fuzzing::Mismatch(what.c_str(), detail, ""); }

// Everything below dir except the folder given.
std::vector<std::string> Listing(const fs::path& dir, const fs::path& skip) {
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skip) {
            it.disable_recursion_pending();
            continue;
        }
        out.push_back(it->path().string());
    }
    return out;
}

std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = fuzzing::Slurp(e.path().string());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static const fs::path box = fuzzing::Scratch() / "archive_box";
    static const fs::path out = box / "out";
    static const fs::path again = fuzzing::Scratch() / "archive_again";
    static const std::vector<std::string> before = [] {
        fs::create_directories(box / "beside");
        std::ofstream(box / "beside" / "marker") << "marker";
        fs::create_directory_symlink("../beside", box / "link-out");
        return Listing(box, out);
    }();
    fs::remove_all(out);
    fs::create_directories(out);
    fs::create_directory_symlink("../beside", out / "up");  // a link inside the folder pointing out of it

    static PackageDefaultPacker packer;
    std::vector<std::string> names;
    bool unpacked = false;
    {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
        try {
            packer.Unpack(in, out.string(), names);
            unpacked = true;
        } catch (const core::FormatException& e) {
            if (std::strncmp(e.what(), "The package archive: ", 21) != 0) Fault("a damaged archive's failure text", e.what());
        } catch (const core::IOException&) {
        } catch (const fs::filesystem_error&) {
        }
    }
    if (Listing(box, out) != before) Fault("a file outside the output folder");
    if (fuzzing::Slurp((box / "beside" / "marker").string()) != "marker") Fault("the marker beside the output folder");
    if (!unpacked) return 0;
    if (!fs::is_symlink(out / "up")) {
        // only an entry named "up" may replace the link
        bool named = false;
        for (const auto& n : names) named = named || n == "up";
        if (!named) Fault("the link inside the folder");
    }

    if (fs::is_symlink(out / "up")) fs::remove(out / "up");
    const auto files = Files(out);
    for (const auto& n : names)
        if (!fs::is_regular_file(out / n)) Fault("a reported name without its file", n);
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& [rel, bytes] : files) list.emplace_back(rel, (out / rel).string());
    std::stringstream archive;
    packer.Pack(list, archive);
    fs::remove_all(again);
    std::vector<std::string> names2;
    packer.Unpack(archive, again.string(), names2);
    if (Files(again) != files) Fault("the files of a repacked archive");
    return 0;
}
