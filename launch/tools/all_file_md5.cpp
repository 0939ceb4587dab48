/*
 * Keeps ordered tables from path to md5 and converts them to and from the parallel arrays of the
 * asset. Md5Table holds its pairs in a vector for the order and a hash index from key to vector
 * position for lookup, and each change must keep the two in step. FromJson fills the arrays only,
 * so LoadData has to follow before the tables show the new data; edits to a table reach the arrays
 * through SaveData or SaveABData.
 */
#include "launch/tools/all_file_md5.h"

#include <nlohmann/json.hpp>

#include "core/failures.h"
#include "platform/engine/json_read.h"

void Md5Table::Add(const std::string& key, const std::string& value) {
    if (index_.contains(key)) throw core::ArgumentException("An item with the same key has already been added. Key: " + key);
    // The size before the push is the position the new pair gets.
    index_.emplace(key, pairs_.size());
    pairs_.emplace_back(key, value);
}

void Md5Table::Set(const std::string& key, const std::string& value) {
    auto it = index_.find(key);
    if (it == index_.end()) Add(key, value);
    else pairs_[it->second].second = value;
}

bool Md5Table::Remove(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t at = it->second;
    index_.erase(it);
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(at));
    // The pairs behind the gap moved forward by one: after removing position 1 of four, positions
    // 2 and 3 become 1 and 2.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

// The pointer leads into the vector, so it must not be kept across an Add or Remove.
const std::string* Md5Table::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &pairs_[it->second].second;
}

namespace {

void Save(const std::optional<Md5Table>& table, std::vector<std::string>& keys, std::vector<std::string>& values) {
    if (!table || table->empty()) return;
    keys.clear();
    values.clear();
    keys.reserve(table->size());
    values.reserve(table->size());
    for (const auto& [k, v] : *table) {
        keys.push_back(k);
        values.push_back(v);
    }
}

void CheckPaired(const std::vector<std::string>& keys, const std::vector<std::string>& values, const char* what) {
    if (keys.size() != values.size())
        throw core::FormatException(std::string("AllFileMD5.LoadData: ") + what + " holds " + std::to_string(keys.size()) +
                                    " paths but " + std::to_string(values.size()) + " md5 values.");
}

void Load(std::optional<Md5Table>& table, const std::vector<std::string>& keys, const std::vector<std::string>& values) {
    // Earlier working entries are dropped. values[i] is read without a bounds check, so
    // CheckPaired has to run first.
    table.emplace();
    for (std::size_t i = 0; i < keys.size(); ++i) table->Add(keys[i], values[i]);
}

bool ReadStrings(const nlohmann::json& j, const char* name, std::vector<std::string>& out) {
    out.clear();
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_array()) return false;
    for (const auto& e : *it) {
        if (!e.is_string()) return false;
        out.push_back(e.get<std::string>());
    }
    return true;
}

}  // namespace

void AllFileMD5::Register() {
    // The initialiser of a local static runs once, so repeated calls register nothing more.
    static const bool once = [] {
        engine::ScriptableObject::RegisterType(kTypeName, [] { return std::make_shared<AllFileMD5>(); });
        return true;
    }();
    (void)once;
}

void AllFileMD5::SaveData() { Save(MD5Dic, Paths, Md5s); }

void AllFileMD5::SaveABData() { Save(ABMD5Dic, ABPaths, ABMd5s); }

void AllFileMD5::LoadData() {
    CheckPaired(Paths, Md5s, "Paths");
    CheckPaired(ABPaths, ABMd5s, "ABPaths");
    Load(MD5Dic, Paths, Md5s);
    // Without stored bundle paths, an ABMD5Dic that already exists is kept as it is.
    if (ABPaths.empty()) return;
    Load(ABMD5Dic, ABPaths, ABMd5s);
}

bool AllFileMD5::FromJson(const std::string& json) {
    const auto j = engine::TryParseJson<nlohmann::json>(json);
    if (!j.is_object()) return false;
    // The lists are read into locals first, so a member of the wrong type leaves the stored arrays
    // untouched. Lengths are not compared here; LoadData does that.
    std::vector<std::string> paths, md5s, abPaths, abMd5s;
    if (!ReadStrings(j, "Paths", paths) || !ReadStrings(j, "Md5s", md5s) || !ReadStrings(j, "ABPaths", abPaths) ||
        !ReadStrings(j, "ABMd5s", abMd5s))
        return false;
    ScriptableObject::FromJson(json);
    Paths = std::move(paths);
    Md5s = std::move(md5s);
    ABPaths = std::move(abPaths);
    ABMd5s = std::move(abMd5s);
    return true;
}
