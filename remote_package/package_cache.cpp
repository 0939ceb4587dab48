/*
 * Keeps the package folder on disk and the small bookkeeping files beside the packages: the ids of
 * downloaded packages, the names of cached catalogues, the catalogue itself and the version text.
 * Ids and names live in memory under a mutex each and are stored by whole-file replacement, while
 * a list that can't be decoded is set aside and begun again empty. A downloaded package is checked
 * against its CRC and, if packed, unpacked into place. On a version change the old catalogue is
 * compared with the new one to decide which files and flags survive, then the bookkeeping is
 * written anew.
 */
#include "remote_package/package_cache.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "remote_package/package_info.h"
#include "remote_package/package_packer.h"
#include "remote_package/remote_res_config.h"
#include "remote_package/package_utils.h"
#include "resource/path_manager.h"

namespace fs = std::filesystem;

namespace {

// Least significant byte first, whatever the machine's own order: 300 becomes 2C 01 00 00.
void PutInt32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFFu));
}

// Moves `at` past the four bytes only on success. `at` must not exceed the size of bytes, since
// the unsigned subtraction would wrap and let the check pass.
int32_t TakeInt32(std::string_view bytes, std::size_t& at, std::string_view what, const char* field) {
    if (bytes.size() - at < 4)
        throw core::FormatException(std::string(what) + ": the file ends inside " + field);
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return static_cast<int32_t>(u);
}

// Gives nullopt when the file can't be opened and an empty text when it is there but empty. For
// the two lists the difference matters: no file means an empty list, while an empty file lacks its
// count and counts as damaged.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::IOException("Cannot read " + path);
    return bytes;
}

// Moves a damaged bookkeeping file aside (replacing an older one set aside), writes `empty` in its
// place and says so once.
void SetAside(const std::string& path, std::string_view empty, const std::string& why) {
    std::error_code ec;
    const std::string aside = path + ".damaged";
    fs::rename(path, aside, ec);
    if (ec) fs::remove(path, ec);
    PackageCache::WriteFileAtomically(path, empty);
    engine::Console::LogWarning("The package cache file " + path + " could not be read (" + why + "); it was set aside as " +
                                aside + " and started again empty");
}

}  // namespace

// "cache//" becomes "cache", so that joining with "/" gives one separator; a lone "/" stays.
PackageCache::PackageCache(std::string dir) : cacheDir(std::move(dir)) {
    while (cacheDir.size() > 1 && cacheDir.back() == '/') cacheDir.pop_back();
}

// An empty result means the path was refused, so a caller has to test for it before using it as a
// file name.
std::string PackageCache::PathToDiskPath(const std::string& path) const {
    if (!ResourceLoad::PathManager::IsContainedRelativePath(path)) {
        engine::Console::LogError("The package path \"" + path + "\" leaves the package cache and is refused");
        return "";
    }
    return cacheDir + "/" + path;
}

// The ids 5 and 9 take 12 bytes: the count 2, then 5, then 9, four bytes each.
std::string PackageCache::EncodeFlags(const std::vector<int32_t>& ids) {
    std::string out;
    out.reserve(4 + 4 * ids.size());
    PutInt32(out, static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) PutInt32(out, id);
    return out;
}

std::vector<int32_t> PackageCache::DecodeFlags(std::string_view bytes, std::string_view what) {
    std::size_t at = 0;
    const int32_t count = TakeInt32(bytes, at, what, "the count");
    if (count < 0) throw core::FormatException(std::string(what) + ": a negative count");
    // The product is taken in 64 bits so that a large count can't wrap, and it is checked before
    // the reserve, so a damaged count can't ask for more memory than the file's size justifies.
    if (static_cast<uint64_t>(count) * 4 > bytes.size() - at)
        throw core::FormatException(std::string(what) + ": the file is shorter than its count says");
    std::vector<int32_t> ids;
    ids.reserve(static_cast<std::size_t>(count));
    std::unordered_set<int32_t> seen;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = TakeInt32(bytes, at, what, "an id");
        if (!seen.insert(id).second) throw core::FormatException(std::string(what) + ": the id " + std::to_string(id) + " is repeated");
        ids.push_back(id);
    }
    if (at != bytes.size()) throw core::FormatException(std::string(what) + ": bytes after the last id");
    return ids;
}

std::string PackageCache::EncodeNames(const std::vector<std::string>& names) {
    std::string out;
    PutInt32(out, static_cast<int32_t>(names.size()));
    for (const std::string& n : names) {
        // The length goes out in groups of seven bits, the lowest first, with the top bit set on
        // all but the last byte: a name of 200 bytes is preceded by C8 01.
        uint32_t len = static_cast<uint32_t>(n.size());
        while (len >= 0x80) {
            out.push_back(static_cast<char>((len & 0x7F) | 0x80));
            len >>= 7;
        }
        out.push_back(static_cast<char>(len));
        out += n;
    }
    return out;
}

std::vector<std::string> PackageCache::DecodeNames(std::string_view bytes, std::string_view what) {
    std::size_t at = 0;
    const int32_t count = TakeInt32(bytes, at, what, "the count");
    // Nothing is reserved from the count here. Each name needs at least its length byte, so a
    // count that is too large runs into the end of the bytes and fails there.
    std::vector<std::string> names;
    // A count of 0 or less holds no name.
    for (int32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (at >= bytes.size()) throw core::FormatException(std::string(what) + ": the file ends inside a name's length");
            if (shift > 28) throw core::FormatException(std::string(what) + ": a name's length is too long");
            const auto b = static_cast<uint8_t>(bytes[at++]);
            len |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        if (len > bytes.size() - at) throw core::FormatException(std::string(what) + ": the file ends inside a name");
        names.emplace_back(bytes.substr(at, len));
        at += len;
    }
    if (at != bytes.size()) throw core::FormatException(std::string(what) + ": bytes after the last name");
    return names;
}

void PackageCache::WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system and swaps the full content in; a failed write leaves the old file as it was. The name
    // is fixed per target, so two writers of one path must not run at once.
    const std::string temp = path + ".writing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw core::IOException("Cannot write " + temp);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the test, so that bytes still in the stream's buffer are covered by it.
        // The end of the block closes the file before the rename.
        out.flush();
        if (!out) throw core::IOException("Cannot write " + temp);
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) throw core::IOException("Cannot replace " + path + ": " + ec.message());
}

// ---- flags ----

void PackageCache::LoadDownloadedFlags() {
    const std::string path = cacheDir + "/" + FlagsFileName;
    std::vector<int32_t> ids;
    if (std::optional<std::string> bytes = ReadWhole(path)) {
        try {
            ids = DecodeFlags(*bytes, path);
        } catch (const core::FormatException& e) {
            SetAside(path, EncodeFlags({}), e.what());
            ids.clear();
        }
    }
    // Reading and decoding are done before the lock is taken; only the swap happens under it. A
    // missing or damaged file ends up as an empty list that counts as loaded.
    std::lock_guard<std::mutex> g(flagLocker);
    flagOrder = ids;
    downloadedFlag = std::unordered_set<int32_t>(ids.begin(), ids.end());
    flagsLoaded = true;
}

void PackageCache::SaveDownloadedFlags() {
    // The lock is held through the write, so two saves can't share the temporary file and an older
    // list can't land on top of a newer one.
    std::lock_guard<std::mutex> g(flagLocker);
    WriteFileAtomically(cacheDir + "/" + FlagsFileName, EncodeFlags(flagOrder));
}

// LoadDownloadedFlags should have run before this, because the save stores just what memory holds.
// The inner block releases flagLocker before SaveDownloadedFlags takes it again; a std::mutex
// can't be locked twice by one thread.
void PackageCache::SetDownloaded(int32_t packageId) {
    {
        std::lock_guard<std::mutex> g(flagLocker);
        flagsLoaded = true;
        // downloadedFlag answers lookups and flagOrder keeps the order for the file, so the two
        // must change together.
        if (downloadedFlag.insert(packageId).second) flagOrder.push_back(packageId);
    }
    SaveDownloadedFlags();
}

// Answers false for any id until the flags have been loaded or set.
bool PackageCache::IsFlagged(int32_t packageId) const {
    std::lock_guard<std::mutex> g(flagLocker);
    return flagsLoaded && downloadedFlag.count(packageId) != 0;
}

std::vector<int32_t> PackageCache::DownloadedIds() const {
    std::lock_guard<std::mutex> g(flagLocker);
    return flagOrder;
}

bool PackageCache::FlagsLoaded() const {
    std::lock_guard<std::mutex> g(flagLocker);
    return flagsLoaded;
}

void PackageCache::ReplaceFlags(const std::vector<int32_t>& ids) {
    {
        std::lock_guard<std::mutex> g(flagLocker);
        flagOrder.clear();
        downloadedFlag.clear();
        // Repeats are dropped, the first one keeping its place, because DecodeFlags treats a
        // repeated id as damage and the stored file would be set aside at the next load.
        for (int32_t id : ids)
            if (downloadedFlag.insert(id).second) flagOrder.push_back(id);
        flagsLoaded = true;
    }
    SaveDownloadedFlags();
}

// ---- cached catalogue names ----

void PackageCache::LoadDownloadedVersionFileNames() {
    const std::string path = cacheDir + "/" + NamesFileName;
    std::lock_guard<std::mutex> g(namesLock);
    downloadedVersionFileNames.clear();
    if (std::optional<std::string> bytes = ReadWhole(path)) {
        try {
            // DecodeNames throws before the assignment happens, so after damage the list stays
            // empty, matching the file SetAside writes.
            downloadedVersionFileNames = DecodeNames(*bytes, path);
        } catch (const core::FormatException& e) {
            SetAside(path, EncodeNames({}), e.what());
        }
    }
}

void PackageCache::SaveDownloadedVersionFileNames() {
    std::lock_guard<std::mutex> g(namesLock);
    WriteFileAtomically(cacheDir + "/" + NamesFileName, EncodeNames(downloadedVersionFileNames));
}

// Changes memory only and keeps duplicates; the name reaches the disk with the next
// SaveDownloadedVersionFileNames.
void PackageCache::AddDownloadedVersionFileName(std::string name) {
    std::lock_guard<std::mutex> g(namesLock);
    downloadedVersionFileNames.push_back(std::move(name));
}

void PackageCache::ClearDownloadedVersionFileNames() {
    {
        std::lock_guard<std::mutex> g(namesLock);
        downloadedVersionFileNames.clear();
    }
    SaveDownloadedVersionFileNames();
}

std::vector<std::string> PackageCache::DownloadedVersionFileNames() const {
    std::lock_guard<std::mutex> g(namesLock);
    return downloadedVersionFileNames;
}

// ---- version ----

std::string PackageCache::LocalVersion() const {
    std::optional<std::string> text = ReadWhole(cacheDir + "/" + VersionFileName);
    return text ? *text : std::string();
}

void PackageCache::WriteLocalVersion(std::string_view version) { WriteFileAtomically(cacheDir + "/" + VersionFileName, version); }

// ---- the check of a downloaded package ----

std::string PackageCache::TempFolderOf(const std::string& packagePath) {
    std::string out;
    bool replaced = false;
    for (std::size_t i = 0; i < packagePath.size();) {
        if (packagePath.compare(i, 6, ".bytes") == 0) {
            out += "_temp";
            i += 6;
            replaced = true;
        } else {
            out += packagePath[i++];
        }
    }
    if (!replaced) out += "_temp";
    return out;
}

// Goes from cheap to costly: the path, the file's presence, the CRC if asked for, then the
// unpacking if the package is packed. Each failure returns through `fail`, which fills errorCode
// and error; on success they stay 0 and empty.
bool PackageCache::HandleSeparatPackage(const PackageInfo& package, bool crcValidate, IPackagePacker* packer, int& errorCode,
                                        std::optional<std::string>& error) {
    errorCode = 0;
    error.reset();
    auto fail = [&](DownloadErrorCode code, std::string text) {
        errorCode = static_cast<int>(code);
        error = std::move(text);
        return false;
    };
    const std::string file = PathToDiskPath(package.Path);
    if (file.empty()) return fail(DownloadErrorCode::IOException, "The package path leaves the package cache: " + package.Path);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return fail(DownloadErrorCode::LocalPackageNotExist, "远程包下载成功但是本地资源不存在:" + file);
    // Read through a large buffer of this thread's own (checks run on several pool workers at once).
    thread_local std::vector<char> readBuffer(std::size_t{1} << 20);
    std::ifstream in;
    // Set before the open, because libstdc++ ignores a buffer given to a file that is already
    // open. The buffer belongs to the thread and so outlives the stream that uses it.
    in.rdbuf()->pubsetbuf(readBuffer.data(), static_cast<std::streamsize>(readBuffer.size()));
    in.open(file, std::ios::binary);
    if (!in) {
        const std::string text = "Cannot open " + file + ": " + std::strerror(errno);
        engine::Console::LogError(text);
        return fail(DownloadErrorCode::IOException, text);
    }
    if (crcValidate) {
        uint32_t crc = 0;
        try {
            crc = PackageUtils::StreamCrc(in);
            if (in.bad()) throw core::IOException("Cannot read " + file);
        } catch (const std::exception& e) {
            // A read failure gives the job its outcome instead of leaving the worker with it.
            engine::Console::LogError(e.what());
            return fail(DownloadErrorCode::IOException, e.what());
        }
        if (crc != package.Crc) {
            // Closed before the deletion. With the bad file gone, the next check of this package
            // can't meet the same bytes again.
            in.close();
            fs::remove(file, ec);
            if (ec) engine::Console::LogError("Cannot delete " + file + ": " + ec.message());
            return fail(DownloadErrorCode::CRCFaield, "crc validate failed");
        }
    }
    if (!package.Packed()) return true;
    if (!packer) return fail(DownloadErrorCode::UnsetPackagePacker, "资源不能被解包，请设置PackageManager.PackagePacker来解包该资源:" + file);
    const std::string temp = cacheDir + "/" + TempFolderOf(package.Path);
    // Declared outside the try block, so that the handler knows which files may already have been
    // moved into place.
    std::vector<std::string> names;
    try {
        // The CRC pass has read the stream, and a seek does nothing while the fail bit is set, so
        // the state is cleared first. The packer then starts at the archive's first byte.
        in.clear();
        in.seekg(0);
        packer->Unpack(in, temp, names);
        for (const std::string& n : names) {
            // Checked entry by entry just before the move, so earlier entries may be in place when
            // a later one is refused; the handler takes those back.
            if (!ResourceLoad::PathManager::IsContainedRelativePath(n))
                throw core::IOException("The archive's entry \"" + n + "\" leaves the package cache");
            const fs::path dest = cacheDir + "/" + n;
            if (fs::exists(dest)) fs::remove(dest);
            else fs::create_directories(dest.parent_path());
            fs::rename(temp + "/" + n, dest);
        }
        fs::remove_all(temp);
        in.close();
        fs::remove(file);
        // An empty file takes the archive's place, so the package's path still exists after the
        // unpacking. HandleVersionChanged keeps that file along with the unpacked ones when the
        // package is unchanged.
        WriteFileAtomically(file, "");
        return true;
    } catch (const std::exception& e) {
        for (const std::string& n : names) {
            // Refused names are skipped here as well, or the cleanup itself would delete outside
            // the folder. Names that were never moved cause no message, since removing a missing
            // file is no error.
            if (!ResourceLoad::PathManager::IsContainedRelativePath(n)) continue;
            fs::remove(cacheDir + "/" + n, ec);
            if (ec) engine::Console::LogError("Cannot delete " + cacheDir + "/" + n + ": " + ec.message());
        }
        fs::remove_all(temp, ec);
        if (ec) engine::Console::LogError("Cannot delete " + temp + ": " + ec.message());
        in.close();
        fs::remove(file, ec);
        if (ec) engine::Console::LogError("Cannot delete " + file + ": " + ec.message());
        return fail(DownloadErrorCode::UnpackPackageFailed, e.what());
    }
}

// The order matters: the old catalogue and the old flags have to be read before step 4 deletes the
// files and step 6 replaces the flags. With clearAll, or with no readable old catalogue, nothing
// is unmarked and all files go, the bookkeeping files included.
int PackageCache::HandleVersionChanged(const RemoteResConfig& newConfig, std::string_view version, bool clearAll,
                                       const std::function<void()>& onVersionChanged) {
    std::error_code ec;
    // 1. Every file below the folder, by its relative path, marked for deletion (true).
    std::map<std::string, bool> keepTable;
    if (fs::is_directory(cacheDir, ec)) {
        for (auto it = fs::recursive_directory_iterator(cacheDir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string rel = fs::relative(it->path(), cacheDir, ec).generic_string();
            std::replace(rel.begin(), rel.end(), '\\', '/');
            keepTable[rel] = true;
        }
    }
    // 2.-3. The flags that survive, under the new ids.
    std::vector<int32_t> newFlags;
    const std::string configPath = cacheDir + "/" + ConfigFileName;
    if (!clearAll && fs::is_regular_file(configPath, ec)) {
        std::shared_ptr<RemoteResConfig> old;
        try {
            const std::optional<std::string> bytes = ReadWhole(configPath);
            old = RemoteResConfig::From(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()));
        } catch (const std::exception&) {
            engine::Console::LogWarning("本地RemoteResConfig解析失败,将会移除所有本地文件，可能版本代码发生变化了");
            old.reset();
        }
        // Packages are matched by their own path (a packed package's path is no bundle path).
        std::map<std::string, const PackageInfo*> newByPath;
        if (const auto* list = newConfig.PackageList())
            for (const auto& p : *list) newByPath.emplace(p->Path, p.get());
        if (old && old->PackageList()) {
            for (const auto& p : *old->PackageList()) {
                const auto found = newByPath.find(p->Path);
                // A package survives only if the new catalogue has the same path with the same
                // CRC.
                if (found == newByPath.end() || found->second->Crc != p->Crc) continue;
                // Ids may differ between catalogues: a package flagged as 3 in the old one and
                // listed as 7 in the new one puts 7 into newFlags. Its files are kept below even
                // when it isn't flagged.
                if (IsFlagged(p->Id) && std::find(newFlags.begin(), newFlags.end(), found->second->Id) == newFlags.end())
                    newFlags.push_back(found->second->Id);
                if (p->Packed())
                    if (auto k = keepTable.find(p->Path); k != keepTable.end()) k->second = false;
                for (int i = 0; i < p->AbCount(); ++i)
                    if (auto k = keepTable.find(p->GetAbPathByIndex(i)); k != keepTable.end()) k->second = false;
            }
        }
    }
    // 4. The files still marked.
    int deleted = 0;
    for (const auto& [rel, remove] : keepTable) {
        if (!remove) continue;
        ++deleted;
        fs::remove(cacheDir + "/" + rel, ec);
        if (ec) engine::Console::LogError("Cannot delete " + cacheDir + "/" + rel + ": " + ec.message());
    }
    engine::Console::Log("版本变化，共计删除本地文件个数:" + std::to_string(deleted));
    // 5. Folders holding no file, deepest first.
    if (fs::is_directory(cacheDir, ec)) {
        std::vector<fs::path> folders;
        for (auto it = fs::recursive_directory_iterator(cacheDir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec)) folders.push_back(it->path());
        // A folder's path is always longer than its parent's, so sorting by length puts children
        // first, and a parent left empty by their removal can go in the same pass. The list is
        // collected beforehand so that nothing is deleted during the walk.
        std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
        for (const fs::path& f : folders)
            if (fs::is_empty(f, ec)) fs::remove(f, ec);
    }
    // 6.-9. The bookkeeping anew.
    ReplaceFlags(newFlags);
    ClearDownloadedVersionFileNames();
    const std::vector<uint8_t> configBytes = newConfig.ToBytes();
    WriteFileAtomically(configPath, std::string_view(reinterpret_cast<const char*>(configBytes.data()), configBytes.size()));
    // Written after the flags, names and catalogue, so that if one of those writes throws, the new
    // version isn't recorded.
    WriteLocalVersion(version);
    // 10.
    if (onVersionChanged) {
        // The bookkeeping is already stored by now, so an exception from the callback is logged
        // and doesn't undo the change.
        try {
            onVersionChanged();
        } catch (const std::exception& e) {
            engine::Console::LogError(std::string("OnVersionChanged: ") + e.what());
        }
    }
    return deleted;
}

void PackageCache::ClearCache() {
    if (cacheDir.empty()) return;
    engine::Console::Log("清理本地资源");
    std::error_code ec;
    fs::remove_all(cacheDir, ec);
    if (ec) engine::Console::LogError("Cannot delete " + cacheDir + ": " + ec.message());
    // The flags file went with the folder, so the lists in memory are emptied to match it.
    std::lock_guard<std::mutex> g(flagLocker);
    flagOrder.clear();
    downloadedFlag.clear();
}
