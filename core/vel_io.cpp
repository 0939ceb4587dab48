/*
 * Reads, writes, copies and deletes whole files and folders, and lists .proto files for Lua.
 * Writers first pass through CheckFileAndCreateDirWhenNeeded, which removes the old file and
 * creates missing folders, and then through WriteFile; readers test with IsFile and then call
 * ReadFile, with DecodeText added for text. Folder copies recurse and hand each file or symbolic
 * link to CopyOne. The Script forms turn a relative path into one below the persistent folder with
 * Resolve and then call the plain helper of the same name. Failures of the file system surface as
 * exceptions, while a missing file is mostly an ordinary result.
 */
#include "core/vel_io.h"

#include <sys/stat.h>
#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <lua.hpp>

#include "core/failures.h"
#include "core/script_tables.h"

#include "core/charset.h"
#include "core/codec_support.h"
#include "platform/engine/application.h"
#include "platform/engine/console.h"

namespace fs = std::filesystem;

namespace {

// The error code overload makes a path that cannot be examined count as "not a file" instead of
// throwing. Symbolic links are followed, so a link to a regular file passes and a dangling link
// does not.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

bool IsDir(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

// Everything before the last separator; empty when there is none.
std::string FolderPart(const std::string& path) {
    // Only '/' separates: "a/b.txt" gives "a", while "a\\b.txt" gives an empty folder. A file
    // directly under the root, "/b.txt", gives an empty string too, which callers take as nothing
    // to create.
    const size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Last component of a listed entry's path.
std::string EntryName(const fs::path& p) { return p.filename().string(); }

// A file that cannot be opened throws, so the result always holds a value; the text readers rely
// on that when they dereference it unchecked.
std::optional<VelIO::Bytes> ReadFile(const std::string& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    if (!in) throw std::filesystem::filesystem_error("cannot open file", fs::path(path), std::make_error_code(std::errc::io_error));
    return VelIO::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const char* data, size_t size) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    if (!out) throw std::filesystem::filesystem_error("cannot create file", fs::path(path), std::make_error_code(std::errc::io_error));
    out.write(data, static_cast<std::streamsize>(size));
    // Flushed before the check, because a full disk may show only when the buffered bytes are
    // written out; the destructor would swallow that failure.
    out.flush();
    if (!out) throw std::filesystem::filesystem_error("cannot write file", fs::path(path), std::make_error_code(std::errc::io_error));
}

// Text of a file's bytes: a UTF-8, UTF-16 or UTF-32 byte-order mark picks the encoding and is
// dropped; otherwise UTF-8.
std::string DecodeText(const VelIO::Bytes& b) {
    std::string out, error;
    const uint8_t* d = b.data();
    const size_t n = b.size();
    // The order of the tests matters: the UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF
    // FE, so the longer one is tried first. The bytes FF FE 41 00 fail that test at the third byte
    // and are decoded as UTF-16 from 41 00, which is "A".
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) FrameWork::Charset::Decode(d + 3, n - 3, "utf-8", out, error);
    else if (n >= 4 && d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0) FrameWork::Charset::Decode(d + 4, n - 4, "utf-32", out, error);
    else if (n >= 2 && d[0] == 0xFF && d[1] == 0xFE) FrameWork::Charset::Decode(d + 2, n - 2, "utf-16le", out, error);
    else if (n >= 2 && d[0] == 0xFE && d[1] == 0xFF) FrameWork::Charset::Decode(d + 2, n - 2, "utf-16be", out, error);
    else FrameWork::Charset::Decode(d, n, "utf-8", out, error);
    return out;
}

// Creation (birth) time where the file system records one, else the last-write time.
int64_t CreationTimeNs(const fs::path& p) {
#ifdef STATX_BTIME
    struct statx sx {};
    // The call can succeed without a birth time, so the returned mask is tested before stx_btime
    // is used. Times are nanoseconds since the epoch: 2 s and 5 ns become 2000000005.
    if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) == 0) {
        if (sx.stx_mask & STATX_BTIME) return static_cast<int64_t>(sx.stx_btime.tv_sec) * 1000000000 + sx.stx_btime.tv_nsec;
        return static_cast<int64_t>(sx.stx_mtime.tv_sec) * 1000000000 + sx.stx_mtime.tv_nsec;
    }
#endif
    // Used when statx is not available at build time or its call fails; here a failure throws,
    // since there is no time left to fall back on.
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) throw fs::filesystem_error("cannot stat file", p, std::error_code(errno, std::generic_category()));
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// An empty string is blank as well. Only the ASCII space and the range from tab to carriage return
// count, so other Unicode spaces are content.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// A path holding a NUL byte names another path to the system (everything after the NUL is cut):
// refused before anything reads it.
void RefuseNul(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw core::ArgumentException("VelIO: the path holds a NUL byte");
}

// The bytes are taken as unsigned char: with a signed char, the bytes of non-ASCII UTF-8 names
// would be negative and pass for control characters.
bool HoldsControlCharacter(const std::string& path) {
    return std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

// The path with every existing part's symbolic links resolved.
fs::path Canonical(const std::string& path) {
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, which a copy destination
    // needs. The path is made absolute first, because a relative one with no existing part would
    // stay relative and could not be compared with an absolute folder.
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path)), ec);
    if (ec) throw core::IOException("VelIO: cannot resolve the path " + path + ": " + ec.message());
    return p;
}

// Whether `inner` is `outer` or lies below it (both canonical).
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    // Compares whole path components rather than characters, so "/data/ab" is not inside
    // "/data/a". Running out of `outer` first means inside, and equal paths count as inside.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // the trailing separator of "a/b/"
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

// A copy of a folder into itself or into one of its own sub-folders would copy what it makes.
void RefuseCopyIntoItself(const std::string& srcdir, const std::string& desdir) {
    // Only the destination lying in the source is refused: "/a" to "/a/b" throws, while "/a/b" to
    // "/a" passes.
    if (IsWithin(Canonical(desdir), Canonical(srcdir)))
        throw core::IOException("VelIO: cannot copy the folder " + srcdir + " into itself: " + desdir);
}

// An entry's kind without following a symbolic link.
bool IsLink(const fs::directory_entry& e) {
    std::error_code ec;
    return e.is_symlink(ec);
}

void CopyOne(const std::string& source, const std::string& destination) {
    engine::Console::Log("DU> copy " + source + " -> " + destination);
    std::error_code ec;
    if (fs::is_symlink(fs::path(source), ec)) {  // copied as a link: never read through
        // Creating a link fails when the name is taken, so the old entry goes first. The link test
        // also catches a dangling link, which IsFile reports as missing.
        if (fs::is_symlink(fs::path(destination), ec) || IsFile(destination)) fs::remove(fs::path(destination));
        fs::copy_symlink(fs::path(source), fs::path(destination));
        return;
    }
    // Removing first matters when the destination is a link to a file: the link is replaced by the
    // copy, whereas overwriting in place would change the file it points to.
    if (IsFile(destination)) fs::remove(fs::path(destination));
    fs::copy_file(fs::path(source), fs::path(destination), fs::copy_options::overwrite_existing);
}

}  // namespace

std::string VelIO::FormatToEnginePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void VelIO::CheckFileAndCreateDirWhenNeeded(const std::string& filePath, bool needDelFile) {
    RefuseNul(filePath);
    if (filePath.empty()) return;
    // Deleting comes before the folder step and applies only to files; a folder of that name is
    // left alone and makes the later open fail.
    if (needDelFile && IsFile(filePath)) fs::remove(fs::path(filePath));
    const std::string folder = FolderPart(filePath);
    if (!folder.empty() && !IsDir(folder)) fs::create_directories(fs::path(folder));
}

void VelIO::WriteAllText(const std::string& path, const std::string& content) {
    // The old file is gone before the new one is opened, so a failed write does not leave the
    // previous content behind. The same holds for the other writers that pass true.
    CheckFileAndCreateDirWhenNeeded(path, true);
    WriteFile(path, content.data(), content.size());
}

void VelIO::WriteAllBytes(const std::string& path, const Bytes& content) {
    CheckFileAndCreateDirWhenNeeded(path, true);
    WriteFile(path, reinterpret_cast<const char*>(content.data()), content.size());
}

std::optional<std::string> VelIO::ReadAllText(const std::string& path) {
    RefuseNul(path);
    // An empty path or a folder also gives none; an empty file gives an empty string, so callers
    // can tell the two apart.
    if (!IsFile(path)) return std::nullopt;
    return DecodeText(*ReadFile(path));
}

std::optional<VelIO::Bytes> VelIO::ReadAllBytes(const std::string& path) {
    RefuseNul(path);
    if (!IsFile(path)) return std::nullopt;
    return ReadFile(path);
}

std::optional<VelIO::Bytes> VelIO::ReadBytesFormFile(const std::string& path) {
    RefuseNul(path);
    if (!IsFile(path)) {
        engine::Console::LogError("VelIO.ReadStringFormFile Error :: 读取数据失败, 没有找到该文件 : " + path);
        return std::nullopt;
    }
    return ReadFile(path);
}

std::optional<std::string> VelIO::ReadStringFormFile(const std::string& path) {
    RefuseNul(path);
    if (!IsFile(path)) return std::nullopt;
    return DecodeText(*ReadFile(path));
}

bool VelIO::SaveBytesToFile(const std::string& path, const std::optional<Bytes>& data) {
    // Refused before the old file is touched, so a rejected save leaves it as it was. Unlike
    // WriteAllBytes, this cannot produce an empty file.
    if (!data || data->empty()) {
        engine::Console::LogError("VelIO.SaveBytesToFile Error :: 保存数据失败,数据不能为空!");
        return false;
    }
    CheckFileAndCreateDirWhenNeeded(path, true);
    WriteFile(path, reinterpret_cast<const char*>(data->data()), data->size());
    return true;
}

bool VelIO::SaveStringToFile(const std::string& path, const std::optional<std::string>& fileStr) {
    // Text made only of whitespace, such as " \n", is refused like empty text, again before the
    // existing file is removed.
    if (!fileStr || IsBlank(*fileStr)) {
        engine::Console::LogError("VelIO.SaveStringToFile Error :: 保存数据失败,数据不能为空!");
        return false;
    }
    CheckFileAndCreateDirWhenNeeded(path, true);
    WriteFile(path, fileStr->data(), fileStr->size());
    return true;
}

bool VelIO::CheckFileExists(const std::string& filePath) {
    RefuseNul(filePath);
    return IsDir(filePath);
}

void VelIO::CreateDir(const std::string& path) {
    RefuseNul(path);
    if (!path.empty() && !IsDir(path)) fs::create_directories(fs::path(path));
}

bool VelIO::DelDirectory(const std::string& path, bool all) {
    RefuseNul(path);
    // False means there was no folder to delete; a deletion that fails throws instead.
    if (!IsDir(path)) return false;
    if (all) fs::remove_all(fs::path(path));
    else fs::remove(fs::path(path));  // a non-empty folder raises the platform's error
    return true;
}

// Leaves an existing but empty folder behind in either case: a missing one is created, and an
// existing one loses its entries but is not removed itself.
void VelIO::ClearDir(const std::string& path) {
    RefuseNul(path);
    if (!IsDir(path)) {
        CreateDir(path);
        return;
    }
    // The entries are collected before anything is deleted, because whether a directory iterator
    // notices changes made during the walk is unspecified.
    std::vector<fs::path> files, dirs;
    for (const auto& e : fs::directory_iterator(fs::path(path))) {
        if (!IsLink(e) && e.is_directory()) dirs.push_back(e.path());
        else files.push_back(e.path());  // a symbolic link goes itself, never what it names
    }
    for (const auto& f : files) fs::remove(f);
    for (const auto& d : dirs) fs::remove_all(d);
}

bool VelIO::DelFile(const std::string& path) {
    RefuseNul(path);
    if (!IsFile(path)) return false;
    fs::remove(fs::path(path));
    return true;
}

void VelIO::DelOldestFile(const std::string& path) {
    RefuseNul(path);
    if (!IsDir(path)) return;
    std::optional<fs::path> oldest;
    int64_t oldestTime = 0;
    for (const auto& e : fs::directory_iterator(fs::path(path))) {
        if (!e.is_regular_file()) continue;
        const int64_t t = CreationTimeNs(e.path());
        // The comparison is strict, so among equal times the first one listed stays the candidate.
        // With times 30, 10 and 20 the second file is deleted; a folder without regular files
        // loses nothing.
        if (!oldest || t < oldestTime) {
            oldest = e.path();
            oldestTime = t;
        }
    }
    if (oldest) fs::remove(*oldest);
}

// Merges into an existing destination: files of the same name are replaced and others there stay.
// Each sub-folder runs through this method again, including its checks.
void VelIO::CopyDirectory(const std::string& srcdir, const std::string& desdir) {
    RefuseNul(srcdir);
    RefuseNul(desdir);
    if (srcdir.empty() || desdir.empty()) return;
    // Has to come before CreateDir, so that a refused copy creates nothing.
    RefuseCopyIntoItself(srcdir, desdir);
    CreateDir(desdir);
    for (const auto& e : fs::directory_iterator(fs::path(srcdir))) {
        const std::string source = FormatToEnginePath(e.path().string());
        // The backslash used to join is turned into '/' by FormatToEnginePath: "out" and "a.txt"
        // become "out/a.txt".
        const std::string destination = FormatToEnginePath(desdir + "\\" + EntryName(e.path()));
        if (!IsLink(e) && e.is_directory()) CopyDirectory(source, destination);
        else CopyOne(source, destination);
    }
}

void VelIO::CopyDirectory(const std::string& srcdir, const std::string& desdir,
                          const std::vector<std::string>& excludeList, bool isIgnoreSame) {
    RefuseNul(srcdir);
    RefuseNul(desdir);
    if (srcdir.empty() || desdir.empty()) return;
    RefuseCopyIntoItself(srcdir, desdir);
    CreateDir(desdir);
    for (const auto& e : fs::directory_iterator(fs::path(srcdir))) {
        const std::string name = EntryName(e.path());
        const std::string source = FormatToEnginePath(e.path().string());
        const std::string destination = FormatToEnginePath(desdir + "\\" + name);
        // Folders are handled before the exclusion test, so an entry of the list that names a
        // folder has no effect; only the files below it can be listed.
        if (!IsLink(e) && e.is_directory()) {
            CopyDirectory(source, destination, excludeList, false);
            continue;
        }
        // Compared with the full source path written with '/', not with the bare name: when
        // copying "in", the entry "in/a.txt" matches and "a.txt" does not.
        if (std::find(excludeList.begin(), excludeList.end(), source) != excludeList.end()) {
            engine::Console::Log("DU> exclude " + destination);
            continue;
        }
        // Two files count as the same when their last-write times are equal; size and contents are
        // not looked at.
        if (isIgnoreSame && IsFile(destination) &&
            fs::last_write_time(fs::path(source)) == fs::last_write_time(fs::path(destination))) {
            engine::Console::Log("跳过相同文件:" + name);
            continue;
        }
        CopyOne(source, destination);
    }
}

// Copies one file, whatever the parameter names suggest: `desdir` is the full path of the new file
// and its last component is the file name.
void VelIO::CopyToFile(const std::string& srcdir, const std::string& desdir) {
    RefuseNul(srcdir);
    RefuseNul(desdir);
    if (srcdir.empty() || desdir.empty()) return;
    // Converted before FolderPart, which knows only '/': "out\\a.txt" then yields the folder
    // "out", which is created if missing.
    const std::string dest = FormatToEnginePath(desdir);
    const std::string folder = FolderPart(dest);
    if (!folder.empty() && !IsDir(folder)) fs::create_directories(fs::path(folder));
    fs::copy_file(fs::path(srcdir), fs::path(dest), fs::copy_options::overwrite_existing);
}

namespace {

// The "*.proto" file names directly in `path`, in listing order; a missing folder logs the error
// and raises the platform's error.
std::vector<std::string> ProtoFileNames(const std::string& path) {
    if (!IsDir(path)) engine::Console::LogError("the path is nil,the path:   " + path);
    // Opening the iterator on a missing folder throws, which is what ends the call after the log
    // line above.
    fs::directory_iterator it{fs::path(path)};
    std::vector<std::string> names;
    for (const auto& e : it) {
        // The extension is compared exactly, so "a.PROTO" is left out, and so is a file called
        // just ".proto", which has no extension by the library's rules.
        if (!e.is_regular_file() || e.path().extension() != ".proto") continue;
        names.push_back(EntryName(e.path()));
    }
    return names;
}

}  // namespace

void VelIO::GetTotalProtoFileName(lua_State* L, const std::string& path) {
    // The names are gathered before the Lua stack is touched, so a missing folder throws with the
    // stack unchanged. On return the new table is on top.
    const std::vector<std::string> names = ProtoFileNames(path);
    lua_newtable(L);
    lua_Integer k = 0;
    for (const std::string& name : names) {
        lua_pushlstring(L, name.data(), name.size());
        // With the string on top, the table sits at -2; lua_rawseti pops the string, so the stack
        // is level again for the next round. Keys start at 1, as Lua sequences do.
        lua_rawseti(L, -2, ++k);
    }
}

lua::LuaTable VelIO::GetTotalProtoFileName(const std::string& path) {
    const std::vector<std::string> names = ProtoFileNames(path);
    lua::LuaTable table = core::ScriptTables::New();
    std::int64_t k = 0;
    for (const std::string& name : names) table.Set(++k, name);
    return table;
}

// Works on the text alone and never looks at the disk. With root "/data/" and path "a/./b/../c",
// the parts grow to a, b, lose b at "..", gain c, and the result is "/data/a/c".
std::optional<std::string> VelIO::ResolveInside(const std::string& root, const std::string& path) {
    if (HoldsControlCharacter(path)) return std::nullopt;
    const std::string p = FormatToEnginePath(path);
    // Tested after the backslashes are converted, so "\\x" is caught as absolute as well; a colon
    // in second place catches drive forms such as "C:x".
    if (p.empty() || p[0] == '/' || (p.size() >= 2 && p[1] == ':')) return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound includes p.size() so that the last segment is handled; start then becomes p.size()
    // + 1 and the loop ends.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        const std::string seg = p.substr(start, end - start);
        if (seg == "..") {
            // Nothing left to step back from means the path climbs above the root: "a/../../b" is
            // refused at its second "..", even though it goes down again afterwards.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!seg.empty() && seg != ".") {
            parts.push_back(seg);
        }
        start = end + 1;
    }
    std::string out = FormatToEnginePath(root);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    for (const auto& s : parts) out += "/" + s;
    return out;
}

// Checks in two stages: ResolveInside judges the text of the path, then the canonical forms are
// compared to account for symbolic links on disk. The persistent folder must be set, otherwise the
// call throws.
std::string VelIO::Script::Resolve(const std::string& path) {
    if (HoldsControlCharacter(path)) throw core::ArgumentException("VelIO: the path holds a control character");
    const std::string& root = engine::Application::PersistentDataPath();
    if (root.empty()) FrameWork::codec::ThrowInvalidOperation("VelIO: the application has no persistent folder");
    auto resolved = ResolveInside(root, path);
    if (!resolved) FrameWork::codec::ThrowArgument("VelIO: the path leaves the application folder: " + path);
    // Symbolic links are followed here once, so that none inside the folder can lead out of it.
    if (!IsWithin(Canonical(*resolved), Canonical(root)))
        FrameWork::codec::ThrowArgument("VelIO: the path leaves the application folder: " + path);
    // Returns the path as built from the text, not the canonical one used for the comparison.
    return *resolved;
}

// The VelIO:: qualifier is needed in these forwarders: without it the name would find the Script
// method itself, which would then try to resolve an already absolute path.
bool VelIO::Script::DelDirectory(const std::string& path, bool all) { return VelIO::DelDirectory(Resolve(path), all); }
void VelIO::Script::ClearDir(const std::string& path) { VelIO::ClearDir(Resolve(path)); }
bool VelIO::Script::DelFile(const std::string& path) { return VelIO::DelFile(Resolve(path)); }
void VelIO::Script::DelOldestFile(const std::string& path) { VelIO::DelOldestFile(Resolve(path)); }
void VelIO::Script::CopyDirectory(const std::string& srcdir, const std::string& desdir) {
    // Both paths are resolved before the copy starts, so a refused destination leaves the disk
    // untouched.
    const std::string src = Resolve(srcdir), des = Resolve(desdir);
    VelIO::CopyDirectory(src, des);
}
void VelIO::Script::CopyToFile(const std::string& srcdir, const std::string& desdir) {
    const std::string src = Resolve(srcdir), des = Resolve(desdir);
    VelIO::CopyToFile(src, des);
}
