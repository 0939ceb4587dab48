/*
 * Unpacks a list of zip archives in a coroutine on the engine's frames. UnZipFiles packs its
 * arguments into a Job and starts Run, which first sums the entry sizes of all archives and then
 * writes them one archive at a time, pausing between slices of output. Each entry's name is
 * checked, its folders are made, and its bytes go to a temporary file that is renamed into place
 * once its size is right. A finished archive is noted in KestPrefs. A failure ends the whole job
 * with one log line and one onException call, but files already in place stay.
 */
#include "update/kest_zip_helper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "platform/engine/game_object.h"
#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "update/kest_prefs.h"

namespace fs = std::filesystem;

namespace {

// A failure of one archive: its text goes to the error line, never to the caller.
struct UnzipFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// zip_open reports failure as a bare code with no archive to ask, so the text is built from the
// code. It is copied into a string before zip_error_fini releases the error that owns it.
std::string ZipOpenError(int code) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    std::string text = zip_error_strerror(&ze);
    zip_error_fini(&ze);
    return text;
}

// The archive, the open entry and the temporary output of one routine; whatever is open when the
// routine ends (done, failed, or its frame destroyed with the component) is closed here, and a
// temporary file not yet renamed is removed.
struct Handles {
    zip_t* archive = nullptr;
    zip_file_t* entry = nullptr;
    // -1 means no file is open, since 0 is a valid descriptor.
    int out = -1;
    // Non-empty only while a temporary file of this routine awaits its rename; CloseEntry unlinks
    // whatever is named here.
    std::string temp;

    // Each handle is reset after closing, so calling this again, or after Run has closed some of
    // them itself, does nothing twice.
    void CloseEntry() {
        if (entry) zip_fclose(entry);
        entry = nullptr;
        if (out >= 0) ::close(out);
        out = -1;
        if (!temp.empty()) ::unlink(temp.c_str());
        temp.clear();
    }
    // The entry goes first because it reads from the archive. zip_discard closes without writing
    // anything back, which suits an archive that is only read.
    void CloseArchive() {
        CloseEntry();
        if (archive) zip_discard(archive);
        archive = nullptr;
    }
    ~Handles() { CloseArchive(); }
};

// `check`: compare every local header with the central directory (the sizing pass; the archive
// is opened again for the writing pass without it).
zip_t* OpenArchive(const std::string& path, bool check) {
    int err = 0;
    // The caller owns the result; Run stores it in Handles at once, so that every way out closes
    // it.
    zip_t* z = zip_open(path.c_str(), check ? ZIP_RDONLY | ZIP_CHECKCONS : ZIP_RDONLY, &err);
    if (!z) throw UnzipFailure("the archive can't be opened (" + ZipOpenError(err) + ")");
    return z;
}

bool IsLinkEntry(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) != 0) return false;
    // For entries made on Unix the upper 16 bits of the attributes hold the file mode: 0xA1FF0000
    // shifted by 16 is 0120777 octal, whose type bits 0120000 are S_IFLNK.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Makes the folders of `rel` (a checked relative name, "/"-separated, without a trailing "/")
// below `root`, one by one; a segment that is a link, or anything but a folder, is refused. With
// `last`, the final segment is a folder too; otherwise it must not be a link.
void MakeFoldersBelow(const std::string& root, std::string_view rel, bool last) {
    // With root "/d/" and rel "a/b.txt", the first round makes "/d/a" and the second looks at
    // "/d/a/b.txt", which with `last` false is only tested for being a link.
    std::string path = root;  // ends with "/"
    std::size_t start = 0;
    while (start < rel.size()) {
        std::size_t end = rel.find('/', start);
        const bool isLast = end == std::string_view::npos;
        if (isLast) end = rel.size();
        path.append(rel.substr(start, end - start));
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and report the folder behind it,
        // hiding what the next line refuses.
        const bool exists = ::lstat(path.c_str(), &st) == 0;
        if (exists && S_ISLNK(st.st_mode)) throw UnzipFailure("\"" + std::string(rel) + "\" runs through a link");
        if (!isLast || last) {
            if (!exists && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
                throw UnzipFailure("can't make the folder \"" + path + "\": " + std::strerror(errno));
            if (exists && !S_ISDIR(st.st_mode)) throw UnzipFailure("\"" + path + "\" is not a folder");
        }
        path.push_back('/');
        start = end + 1;
    }
}

// write may take fewer bytes than asked, so the loop moves on by what was taken. An interrupted
// call is repeated, and any other result that makes no progress is a failure.
void WriteAll(int fd, const char* data, std::size_t n, const std::string& path) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) throw UnzipFailure("can't write \"" + path + "\": " + std::strerror(errno));
        data += w;
        n -= static_cast<std::size_t>(w);
    }
}

std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The archive's extraction folder: absolute, "/"-separated, ending with "/", made when missing.
std::string ExtractPathOf(const std::string& archive, bool unzipToTopDir) {
    std::string base;
    // "/p/a.zip" unpacks into "/p/a/" when unzipToTopDir is set and into "/p/" when it is not.
    if (unzipToTopDir) {
        std::size_t slash = archive.find_last_of('/');
        std::size_t dot = archive.find_last_of('.');
        // Refuses names where nothing would be left to name the folder or the dot belongs to a
        // parent: "/p.x/a" has its last dot before the slash, and "/p/.zip" starts with it. For a
        // bare ".zip", slash is npos and slash + 1 wraps to 0, which equals dot, so it is refused
        // as well.
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
            throw UnzipFailure("the archive's name has no extension to strip");
        base = archive.substr(0, dot);
    } else {
        base = fs::path(archive).parent_path().string();
        if (base.empty()) base = ".";
    }
    std::error_code ec;
    std::string path = KestSpace::KestUtils::ToLocalPath(fs::absolute(base, ec).string());
    if (ec) throw UnzipFailure("the folder \"" + base + "\" can't be made absolute: " + ec.message());
    if (path.empty() || path.back() != '/') path.push_back('/');
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) throw UnzipFailure("can't make the folder \"" + path + "\"");
    return path;
}

// Appends the bare file name after a "|": an empty value becomes "|a.zip", and the next archive
// makes it "|a.zip|b.zip". The name is not looked up first, so unpacking the same archive again
// adds it again.
void RecordDecompressed(const std::string& archive) {
    KestPrefs& prefs = KestPrefs::Instance();
    std::string value = prefs.GetString(KestZipHelper::kDecompressedFiles, "");
    if (value.empty() || value.back() != '|') value.push_back('|');
    value += FileNameOf(archive);
    prefs.SetString(KestZipHelper::kDecompressedFiles, value);
}

}  // namespace

// The arguments of one UnZipFiles call. Run's frame holds it by shared_ptr, so the paths and
// callbacks outlive the call and stay valid across the routine's pauses.
struct KestZipHelper::Job {
    std::vector<std::string> filePaths;
    bool unzipToTopDir = false;
    OnIngCallback onIng;
    OnCompletedCallback onCompleted;
    OnExceptionCallback onException;
};

// The object is created on first use and again whenever the Ref no longer yields a component.
// DontDestroyOnLoad keeps it, and the routines started on it, through scene changes.
KestZipHelper& KestZipHelper::Instance() {
    static engine::Ref<KestZipHelper> current;
    if (KestZipHelper* z = current.Get()) return *z;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    engine::DontDestroyOnLoad(go);
    current = engine::Ref<KestZipHelper>(go->AddComponent<KestZipHelper>());
    return *current.Get();
}

void KestZipHelper::UnZipFiles(std::vector<std::string> filePaths, bool unzipToTopDir, OnIngCallback onIng,
                               OnCompletedCallback onCompleted, OnExceptionCallback onException) {
    auto job = std::make_shared<Job>();
    job->filePaths = std::move(filePaths);
    job->unzipToTopDir = unzipToTopDir;
    job->onIng = std::move(onIng);
    job->onCompleted = std::move(onCompleted);
    job->onException = std::move(onException);
    StartRoutine(Run(std::move(job)));
}

// Turns an entry name into a relative path that stays below the extraction folder, or "" when it
// can't. "a/./b//c.txt" gives "a/b/c.txt" and "a/../b" gives "b", while "../x" and "/x" are
// refused. A trailing "/" is kept, as it tells Run that the entry is a folder.
std::string KestZipHelper::SafeEntryName(const std::string& rawName) {
    const std::string name = KestSpace::KestUtils::ToLocalPath(rawName);
    if (name.empty() || name.front() == '/') return "";
    if (name.size() >= 2 && name[1] == ':') return "";  // a drive letter
    if (name.find('\0') != std::string::npos) return "";
    const bool folder = name.back() == '/';
    // The segments are views into name, which must stay unchanged until out is built.
    std::vector<std::string_view> kept;
    std::string_view lastSegment;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string_view seg = std::string_view(name).substr(start, end - start);
        lastSegment = seg;
        if (seg == "..") {
            // A ".." with nothing left to take back would climb above the extraction folder.
            if (kept.empty()) return "";
            kept.pop_back();
        } else if (!seg.empty() && seg != ".") {
            kept.push_back(seg);
        }
        start = end + 1;
    }
    // A file entry needs a real last segment: "a/b/.." would otherwise resolve to "a" and be
    // written as a file of that name.
    if (!folder && (kept.empty() || lastSegment == "." || lastSegment == "..")) return "";
    std::string out;
    for (std::string_view seg : kept) {
        if (!out.empty()) out.push_back('/');
        out.append(seg);
    }
    if (!out.empty() && !ResourceLoad::PathManager::IsContainedRelativePath(out)) return "";
    if (folder) out.push_back('/');
    return out.empty() ? "/" : out;  // "/" alone: the extraction folder itself
}

// Nothing is thrown to the caller: a std::exception from the unpacking is caught, kept as text and
// reported after the try block. The archives are handled in list order, and the first failure
// stops those behind it.
engine::Routine KestZipHelper::Run(std::shared_ptr<Job> job) {
    std::string extractPath;
    int64_t totalSize = 0, decomSize = 0;
    float percent = 0;
    // Despite its name, the bytes written since the last slice ended; it runs on across the
    // entries of an archive and is moved into decomSize when a slice is full.
    int64_t fileSize = 0;
    std::vector<char> buffer(kBufferSize);
    Handles h;
    std::string current;  // the archive being read, for the error line
    std::string failure;

    try {
        // Sizing pass: every archive must open and list its entries before anything is written.
        for (const std::string& f : job->filePaths) {
            current = f;
            h.archive = OpenArchive(f, true);
            const zip_int64_t n = zip_get_num_entries(h.archive, 0);
            for (zip_int64_t i = 0; i < n; ++i) {
                zip_stat_t st;
                zip_stat_init(&st);
                if (zip_stat_index(h.archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
                    throw UnzipFailure(std::string("an entry can't be read (") + zip_strerror(h.archive) + ")");
                // Tested before adding, since signed overflow is undefined. totalSize never
                // exceeds INT64_MAX, so the subtraction can't go negative.
                if (st.size > static_cast<zip_uint64_t>(INT64_MAX - totalSize))
                    throw UnzipFailure("the entries' sizes add up past 63 bits");
                totalSize += static_cast<int64_t>(st.size);
            }
            h.CloseArchive();
        }

        for (const std::string& f : job->filePaths) {
            current = f;
            h.archive = OpenArchive(f, false);
            // Set anew for each archive, so onCompleted receives the folder of the last one, or an
            // empty string when the list was empty.
            extractPath = ExtractPathOf(KestSpace::KestUtils::ToLocalPath(f), job->unzipToTopDir);
            fileSize = 0;
            const zip_int64_t n = zip_get_num_entries(h.archive, 0);
            for (zip_int64_t i = 0; i < n; ++i) {
                const auto index = static_cast<zip_uint64_t>(i);
                zip_stat_t st;
                zip_stat_init(&st);
                if (zip_stat_index(h.archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
                    throw UnzipFailure(std::string("an entry can't be read (") + zip_strerror(h.archive) + ")");
                // From here on only rel is used to build paths; the raw name serves for error
                // texts.
                const std::string rel = SafeEntryName(st.name);
                if (rel.empty()) throw UnzipFailure("the entry \"" + std::string(st.name) + "\" leaves the folder");
                if (IsLinkEntry(h.archive, index)) throw UnzipFailure("the entry \"" + std::string(st.name) + "\" is a link");
                if (rel.back() == '/') {  // a folder
                    // A bare "/" is the extraction folder itself, which ExtractPathOf has already
                    // made.
                    if (rel.size() > 1) MakeFoldersBelow(extractPath, std::string_view(rel).substr(0, rel.size() - 1), true);
                } else {
                    MakeFoldersBelow(extractPath, rel, false);
                    const std::string target = extractPath + rel;
                    // Lies in the target's own folder, so the rename stays within one file system
                    // and replaces the target in a single step; the target never shows half an
                    // entry.
                    h.temp = target + kTempSuffix;
                    // O_TRUNC reuses a temporary file left by an earlier run, and O_NOFOLLOW makes
                    // the open fail if that name is a link.
                    h.out = ::open(h.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
                    if (h.out < 0) {
                        const std::string why = std::strerror(errno);
                        h.temp.clear();  // not ours: never removed
                        throw UnzipFailure("can't create \"" + target + kTempSuffix + "\": " + why);
                    }
                    h.entry = zip_fopen_index(h.archive, index, 0);
                    if (!h.entry) throw UnzipFailure("the entry \"" + rel + "\" can't be opened (" + zip_strerror(h.archive) + ")");
                    int64_t written = 0;
                    // Each round fills the buffer until it is full or the entry ends. With a
                    // buffer of 4 bytes, an entry of 10 comes as 4, 4 and 2, and the short chunk
                    // ends the loop; an entry of 8 comes as 4 and 4, and the empty third round
                    // ends it.
                    for (;;) {
                        std::size_t got = 0;
                        while (got < kBufferSize) {
                            zip_int64_t r = zip_fread(h.entry, buffer.data() + got, kBufferSize - got);
                            if (r < 0)
                                throw UnzipFailure("the entry \"" + rel + "\" is damaged (" + zip_file_strerror(h.entry) + ")");
                            if (r == 0) break;
                            got += static_cast<std::size_t>(r);
                        }
                        if (got == 0) break;
                        written += static_cast<int64_t>(got);
                        // Checked before the chunk is written, so the output never grows past the
                        // size the entry declares.
                        if (written > static_cast<int64_t>(st.size))
                            throw UnzipFailure("\"" + rel + "\" holds more than the entry's " + std::to_string(st.size) + " bytes");
                        WriteAll(h.out, buffer.data(), got, h.temp);
                        fileSize += static_cast<int64_t>(got);
                        // Because the count carries over between entries, many small files fill a
                        // slice just as one large file does, and the routine still gives way to
                        // the frame.
                        if (fileSize > kSliceBytes) {
                            decomSize += fileSize;
                            fileSize = 0;
                            const float fraction = static_cast<float>(decomSize) / static_cast<float>(totalSize);
                            // Limits the callback to steps of more than one percent: after a
                            // report at 0.10 the next comes above 0.11. The pause below happens
                            // for every slice, reported or not.
                            if (fraction - percent > 0.01f) {
                                percent = fraction;
                                if (job->onIng) job->onIng(decomSize, totalSize);
                            }
                            // The frame may be destroyed while waiting here; Handles then closes
                            // the archive, the entry and the output and removes the temporary
                            // file.
                            co_await engine::NextFrame{};
                        }
                        if (got < kBufferSize) break;
                    }
                    zip_fclose(h.entry);
                    h.entry = nullptr;
                    // close can be the first call to report a failed write, so its result counts.
                    // h.out is reset on both paths, because the descriptor must not be closed a
                    // second time.
                    if (::close(h.out) != 0) {
                        h.out = -1;
                        throw UnzipFailure("can't close \"" + h.temp + "\": " + std::strerror(errno));
                    }
                    h.out = -1;
                    struct stat out {};
                    // Compares both the size on disk and the count of bytes read with the declared
                    // size, so an entry that ends early is caught too.
                    if (::lstat(h.temp.c_str(), &out) != 0 || !S_ISREG(out.st_mode) ||
                        static_cast<int64_t>(out.st_size) != static_cast<int64_t>(st.size) ||
                        written != static_cast<int64_t>(st.size))
                        throw UnzipFailure("\"" + rel + "\" came out at another size than the entry's " +
                                           std::to_string(st.size));
                    struct stat old {};
                    // MakeFoldersBelow made this test before the data was written, but frames may
                    // have passed since, so it is repeated right before the rename.
                    if (::lstat(target.c_str(), &old) == 0 && S_ISLNK(old.st_mode))
                        throw UnzipFailure("\"" + rel + "\" is a link");
                    if (::rename(h.temp.c_str(), target.c_str()) != 0)
                        throw UnzipFailure("can't put \"" + target + "\" in place: " + std::strerror(errno));
                    // The temporary name is gone now; clearing it tells Handles that there is
                    // nothing to remove.
                    h.temp.clear();
                }
                if (fileSize > kSliceBytes) {
                    decomSize += fileSize;
                    fileSize = 0;
                    if (job->onIng) job->onIng(decomSize, totalSize);
                    co_await engine::NextFrame{};
                }
            }
            // Noted only after every entry is in place. Archives finished before a later one fails
            // keep their note.
            RecordDecompressed(KestSpace::KestUtils::ToLocalPath(f));
            h.CloseArchive();
        }
    } catch (const std::exception& e) {
        failure = e.what();
        if (failure.empty()) failure = "unknown failure";
    }
    // Done before any final callback, so a callback finds the archive closed and no temporary file
    // left over. After a success there is nothing left to close.
    h.CloseArchive();
    if (!failure.empty()) {
        KestSpace::Log::e("KestZipHelper: \"" + current + "\" can't be unpacked: " + failure);
        // Receives only the fixed kUnzipError; the archive and the reason are in the log line.
        if (job->onException) job->onException(kUnzipError);
        co_return;
    }
    if (job->onCompleted) job->onCompleted(extractPath);
}
