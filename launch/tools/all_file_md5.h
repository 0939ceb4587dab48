// AllFileMD5: a settings asset with two tables from path to md5, one for files and one for asset
// bundles. The tables are working copies; the asset stores them as parallel string arrays
// (`Paths`/`Md5s`, `ABPaths`/`ABMd5s`), which SaveData/SaveABData fill and LoadData reads back.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/asset.h"

// A table from text to text that enumerates in the order of insertion (removal keeps the order of
// the rest).
class Md5Table {
public:
    using Pair = std::pair<std::string, std::string>;

    // ArgumentException "An item with the same key has already been added. Key: <key>" when the
    // key is present.
    void Add(const std::string& key, const std::string& value);
    // Sets the value of a key, adding it when absent.
    void Set(const std::string& key, const std::string& value);
    bool Remove(const std::string& key);
    const std::string* Find(const std::string& key) const;
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }
    std::vector<Pair>::const_iterator begin() const { return pairs_.begin(); }
    std::vector<Pair>::const_iterator end() const { return pairs_.end(); }

private:
    std::vector<Pair> pairs_;
    std::unordered_map<std::string, std::size_t> index_;
};

class AllFileMD5 : public engine::ScriptableObject {
public:
    // Declared with the asset for the tools that build it; no operation here uses it. (`delete` is a
    // C++ keyword, hence `delete_`.)
    enum class EMd5State { modify = 0, delete_ = 1, newObj = 2, linkChild = 3, fixUpdate = 4, lostUpdate = 5 };

    // The settings-asset type name under which bundles hold it.
    static constexpr const char* kTypeName = "AllFileMD5";
    // Makes the engine build this class for assets of kTypeName (idempotent).
    static void Register();

    // Working tables (not stored); absent until LoadData or a user fills them.
    std::optional<Md5Table> MD5Dic;
    std::optional<Md5Table> ABMD5Dic;
    // Stored arrays; Md5s[i] belongs to Paths[i], ABMd5s[i] to ABPaths[i].
    std::vector<std::string> Paths, Md5s, ABPaths, ABMd5s;

    // Paths/Md5s from MD5Dic in its order; an absent or empty table leaves the arrays as they were.
    void SaveData();
    // The same for ABMD5Dic into ABPaths/ABMd5s.
    void SaveABData();
    // Rebuilds both tables from the arrays, each one that has entries: MD5Dic becomes a new table
    // (empty when Paths is), ABMD5Dic a new table when ABPaths has entries. A path listed twice
    // fails with the duplicate-key failure, the table keeping the pairs before it; arrays of
    // different lengths fail with a format failure before anything changes.
    void LoadData();

    // The stored arrays from the asset's JSON {"Paths":[],"Md5s":[],"ABPaths":[],"ABMd5s":[]}
    // (missing members are empty); false for other text.
    bool FromJson(const std::string& json) override;
};
