/*
 * Writes several files into one byte stream and turns such a stream back into files. Packing is a
 * single forward pass that copies each source through the packer's member buffer. Unpacking needs
 * a seekable input and goes over it twice: ArchiveCursor walks the table, checking fields and
 * jumping over contents, which yields a list of Entry offsets; a second loop then seeks to each
 * offset and copies the content to disk. Both directions share the buffer but only the unpacking
 * copy locks it, so a Pack must not overlap an Unpack on the same packer.
 */
#include "remote_package/package_packer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "core/failures.h"
#include "resource/path_manager.h"

namespace {

namespace fs = std::filesystem;

const char kArchive[] = "The package archive";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void PutBytes(std::ostream& out, const void* data, std::size_t n) {
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
    if (!out) throw core::IOException("The package archive can't be written");
}

// Writes the length seven bits at a time, lowest first, with the top bit set on each byte that has
// a successor. A length of 300 becomes 0xAC 0x02: the low seven bits 0x2C with 0x80 added, then
// 300 >> 7 = 2. Five bytes are enough for 32 bits.
void PutString(std::ostream& out, const std::string& s) {
    uint8_t len[5];
    std::size_t n = 0;
    uint32_t v = static_cast<uint32_t>(s.size());
    while (v >= 0x80) {
        len[n++] = static_cast<uint8_t>(v | 0x80);
        v >>= 7;
    }
    len[n++] = static_cast<uint8_t>(v);
    PutBytes(out, len, n);
    PutBytes(out, s.data(), s.size());
}

// Reads the entry table of an archive stream, never past its end.
class ArchiveCursor {
public:
    // The stream must already stand at its start, because positions are counted from 0 and Skip
    // seeks to them as absolute offsets.
    ArchiveCursor(std::istream& in, std::streamoff size) : in_(in), size_(size) {}

    std::streamoff Position() const { return pos_; }
    std::streamoff Remaining() const { return size_ - pos_; }
    void SetEntry(int64_t index) { entry_ = index; }

    void Bytes(void* out, std::size_t n, const char* field) {
        // Checked before reading, so a failure text gives the position where the refused read
        // would have begun.
        if (static_cast<std::streamoff>(n) > Remaining()) Fail(field, "runs past the end of the archive");
        in_.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
        // The bounds were checked above, so a short read here means the stream itself failed, not
        // that the table is damaged.
        if (static_cast<std::size_t>(in_.gcount()) != n) throw core::IOException("The package archive can't be read");
        pos_ += static_cast<std::streamoff>(n);
    }
    uint16_t UInt16(const char* field) {
        uint8_t b[2];
        Bytes(b, 2, field);
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    int32_t Int32(const char* field) {
        uint8_t b[4];
        Bytes(b, 4, field);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    }
    std::string String(const char* field) {
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b;
            Bytes(&b, 1, field);
            // The fifth byte supplies bits 28 and up. Limiting it to 0x07 keeps the length within
            // 0x7FFFFFFF and also refuses a continuation bit, so the loop ends after five bytes at
            // most.
            if (shift == 28 && b > 0x07) Fail(field, "has no valid 7-bit length");
            len |= static_cast<uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        // Tested before the string is allocated, so a false length can't claim more memory than
        // the archive has bytes left.
        if (static_cast<std::streamoff>(len) > Remaining()) Fail(field, "runs past the end of the archive");
        std::string s(len, '\0');
        Bytes(s.data(), len, field);
        return s;
    }
    // Does no bounds check: the caller must have compared n with Remaining() and ruled out
    // negative values.
    void Skip(std::streamoff n) {
        pos_ += n;
        in_.seekg(pos_);
    }

    [[noreturn]] void Fail(const char* field, const std::string& problem) const {
        std::string text = std::string(kArchive) + ": the " + field;
        // The index is -1 until the first SetEntry, so a failure in the entry count names no
        // entry.
        if (entry_ >= 0) text += " of entry " + std::to_string(entry_);
        throw core::FormatException(text + " " + problem + " (at byte " + std::to_string(pos_) + ")");
    }

private:
    std::istream& in_;
    std::streamoff size_;
    std::streamoff pos_ = 0;
    int64_t entry_ = -1;
};

struct Entry {
    std::string name;
    std::streamoff offset;  // of the content
    int32_t length;
};

// The name with control characters shown as '?', for failure texts.
std::string Printable(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return out;
}

// The name with empty segments dropped ("a//b" is "a/b").
std::string Normal(const std::string& name) {
    std::string out;
    std::size_t start = 0;
    // The bound is inclusive so that the last segment, which has no "/" after it, is handled in
    // the same loop. For "a//b" the segments are "a", an empty one that is dropped, and "b".
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (end > start) {
            if (!out.empty()) out += '/';
            out.append(name, start, end - start);
        }
        start = end + 1;
    }
    return out;
}

// Compares path components as text without touching the disk, so callers must resolve links first.
// With base "/out", "/out/a" passes, "/outer/a" gives "../outer/a" and is refused, and "/out"
// itself gives "." and is refused too.
bool Inside(const fs::path& p, const fs::path& base) {
    const fs::path rel = p.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

// Closes a file stream when Unpack ends, also by a failure.
struct InputCloser {
    std::istream& in;
    ~InputCloser() {
        // Only file streams have something to close; other kinds, such as a string stream, are
        // left as they are.
        if (auto* f = dynamic_cast<std::ifstream*>(&in)) f->close();
        else if (auto* fs = dynamic_cast<std::fstream*>(&in)) fs->close();
    }
};

}  // namespace

void PackageDefaultPacker::Pack(const std::vector<std::pair<std::string, std::string>>& files, std::ostream& output) {
    if (files.size() > 0xFFFF)
        throw core::InvalidOperationException("A package archive holds at most 65535 files, not " + std::to_string(files.size()));
    const uint16_t count = static_cast<uint16_t>(files.size());
    // Low byte first, whatever the machine's own order: 258 is written as 2, 1.
    const uint8_t head[2] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    PutBytes(output, head, 2);
    for (const auto& [name, source] : files) {
        PutString(output, name);
        File f(std::fopen(source.c_str(), "rb"));
        struct stat st {};
        if (!f || ::fstat(::fileno(f.get()), &st) != 0) throw core::IOException("The file \"" + source + "\" can't be read");
        if (st.st_size > 0x7FFFFFFF)
            throw core::InvalidOperationException("The file \"" + source + "\" is too large for a package archive");
        // The length goes out before the content, so the loop below must deliver exactly this many
        // bytes. A file that grows meanwhile is cut at this size, and one that shrinks raises an
        // error. The output then keeps the part already written.
        const uint32_t len = static_cast<uint32_t>(st.st_size);
        const uint8_t lb[4] = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len >> 16),
                               static_cast<uint8_t>(len >> 24)};
        PutBytes(output, lb, 4);
        uint32_t due = len;
        while (due > 0) {
            const std::size_t n = std::fread(buffer.data(), 1, std::min<std::size_t>(buffer.size(), due), f.get());
            if (n == 0) throw core::IOException("The file \"" + source + "\" got shorter while it was packed");
            PutBytes(output, buffer.data(), n);
            due -= static_cast<uint32_t>(n);
        }
    }
}

void PackageDefaultPacker::Unpack(std::istream& input, const std::string& outputDir, std::vector<std::string>& outputFiles) {
    InputCloser closer{input};
    if (outputDir.empty()) throw core::ArgumentException("outputDir");
    // Drops error flags left by earlier use, since a stream in a failed state would refuse the
    // seeks.
    input.clear();
    input.seekg(0, std::ios::end);
    const std::streamoff size = input.tellg();
    input.seekg(0);
    if (!input || size < 0) throw core::IOException("The package archive can't be read");

    // The whole table first: nothing is written for an archive that does not read to its end.
    ArchiveCursor cur(input, size);
    const uint16_t count = cur.UInt16("entry count");
    // An entry takes at least 5 bytes, one for the name's length and four for the content's. A
    // count of 3 with 14 bytes left is therefore refused before any entry is read.
    if (static_cast<std::streamoff>(count) * 5 > cur.Remaining()) cur.Fail("entry count", "runs past the end of the archive");
    std::vector<Entry> entries;
    entries.reserve(count);
    std::set<std::string> fileNames, folderNames;
    for (uint16_t i = 0; i < count; ++i) {
        cur.SetEntry(i);
        std::string name = cur.String("name");
        if (!ResourceLoad::PathManager::IsContainedRelativePath(name) || name.back() == '/')
            cur.Fail("name", "\"" + Printable(name) + "\" could leave the output folder");
        const int32_t length = cur.Int32("length");
        if (length < 0) cur.Fail("length", "is negative");
        if (length > cur.Remaining()) cur.Fail("length", "runs past the end of the archive");
        const std::string normal = Normal(name);
        // Clashes are found in either order: after "a/b", an entry "a" meets the folder "a"; after
        // "a", an entry "a/b" meets the file "a". A repeated file name is no clash, and the later
        // entry overwrites the earlier one.
        bool clash = folderNames.count(normal) > 0;
        for (std::size_t slash = normal.find('/'); !clash && slash != std::string::npos; slash = normal.find('/', slash + 1)) {
            const std::string folder = normal.substr(0, slash);
            clash = fileNames.count(folder) > 0;
            folderNames.insert(folder);
        }
        if (clash) cur.Fail("name", "\"" + Printable(name) + "\" is a file in one entry and a folder in another");
        fileNames.insert(normal);
        // The length has just been read, so the position is now the first content byte.
        entries.push_back({std::move(name), cur.Position(), length});
        cur.Skip(length);
    }

    const fs::path base = fs::weakly_canonical(fs::absolute(outputDir));
    for (const Entry& e : entries) {
        const fs::path target = fs::path(outputDir + "/" + e.name);
        // Resolved before any folder is made, so create_directories can't follow an existing link
        // and build folders elsewhere.
        if (!Inside(fs::weakly_canonical(base / e.name), base))
            throw core::IOException("The package archive's entry \"" + e.name + "\" resolves outside the output folder");
        // Added before the file exists, so after a failure the last name may belong to a missing
        // or incomplete file.
        outputFiles.push_back(e.name);
        const fs::path folder = target.parent_path();
        if (!folder.empty() && !fs::is_directory(folder)) fs::create_directories(folder);
        // Asked again now that the parent folders exist, on the very path that is about to be
        // opened.
        if (!Inside(fs::weakly_canonical(target), base))
            throw core::IOException("The package archive's entry \"" + e.name + "\" resolves outside the output folder");
        // A link in the target's place is replaced by the file, never written through.
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target);
        // O_NOFOLLOW makes the open fail if a link has appeared in this place since the removal.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        File out(fd >= 0 ? ::fdopen(fd, "wb") : nullptr);
        if (!out) {
            // When fdopen fails, nothing has taken over the descriptor, so it must be closed by
            // hand.
            if (fd >= 0) ::close(fd);
            throw core::IOException("The file \"" + target.string() + "\" can't be written");
        }
        // Taken anew for each entry, so threads unpacking different streams can take turns between
        // entries.
        std::lock_guard<std::mutex> lock(bufferLock);
        input.clear();
        input.seekg(e.offset);
        int64_t due = e.length;
        while (due > 0) {
            input.read(buffer.data(), static_cast<std::streamsize>(std::min<int64_t>(static_cast<int64_t>(buffer.size()), due)));
            const std::size_t n = static_cast<std::size_t>(input.gcount());
            if (n == 0) break;
            if (std::fwrite(buffer.data(), 1, n, out.get()) != n)
                throw core::IOException("The file \"" + target.string() + "\" can't be written");
            due -= static_cast<int64_t>(n);
        }
        // fclose writes out what is still buffered, so a full disk may show only here. Releasing
        // the pointer first keeps the deleter from closing the file a second time.
        if (std::fclose(out.release()) != 0) throw core::IOException("The file \"" + target.string() + "\" can't be written");
    }
}
