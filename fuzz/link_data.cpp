// Bundle link data: the asset-bundle and manifest tables of ABData. Any text fills the lists or is
// refused line by line; the lists written back as a table fill the same lists again.
#include <cstdint>
#include <string>

#include "core/log.h"
#include "fuzz/fuzz_support.h"
#include "resource/link/ab_data.h"

namespace {

// Puts "+" only between parts: {"a", "b"} gives "a+b", and an empty list gives an empty last
// column in the row.
std::string Join(const core::List<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "+" : "") + parts[i];
    return out;
}

// Path sets the number of rows, and the other lists are read at the same index, so each must be at
// least as long. Path "x", common, with bundles "a" and "b" gives the row "x", "1", "a+b".
std::string BundleTable(const FrameWork::ABData& d) {
    std::string t = "path\tcommon\tbundles\n";
    for (size_t i = 0; i < d.Path.size(); ++i)
        t += d.Path[i] + "\t" + (d.Common[i] ? "1" : "0") + "\t" + Join(d.AssetBundlePathList[i].Data) + "\n";
    return t;
}

// The same parallel-list rule holds here: the four other lists are indexed by AssetPath's
// positions.
std::string ManifestTable(const FrameWork::ABData& d) {
    std::string t = "asset\tname\tcommon\tsolid\tbundle\n";
    for (size_t i = 0; i < d.AssetPath.size(); ++i)
        t += d.AssetPath[i] + "\t" + d.FullName[i] + "\t" + (d.IsCommonRes[i] ? "1" : "0") + "\t" +
             (d.IsSolid[i] ? "1" : "0") + "\t" + d.AssetBundlePath[i] + "\n";
    return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    FrameWork::ABData first, second, third;
    // The low bit of the first byte picks the table, and that byte stays part of the text: "a"
    // (0x61) goes to the bundle table, "b" (0x62) to the manifest. The size test keeps data[0]
    // from being read on empty input, which takes the manifest branch.
    if (size > 0 && (data[0] & 1)) {
        first.InitAssetBundleData(text);
        second.InitAssetBundleData(BundleTable(first));
        third.InitAssetBundleData(BundleTable(second));
        // Exact text is compared only between the second and third loads, both of which read
        // written tables. The first load, from raw input, has to match only in its number of rows.
        if (BundleTable(second) != BundleTable(third)) fuzzing::Mismatch("the bundle table", BundleTable(second), BundleTable(third));
        if (first.Path.size() != second.Path.size()) fuzzing::Mismatch("the bundle table's rows", BundleTable(first), BundleTable(second));
    } else {
        first.InitMainFestData(text);
        second.InitMainFestData(ManifestTable(first));
        third.InitMainFestData(ManifestTable(second));
        if (ManifestTable(second) != ManifestTable(third))
            fuzzing::Mismatch("the manifest table", ManifestTable(second), ManifestTable(third));
        if (first.AssetPath.size() != second.AssetPath.size())
            fuzzing::Mismatch("the manifest table's rows", ManifestTable(first), ManifestTable(second));
    }
    return 0;
}
