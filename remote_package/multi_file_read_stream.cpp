/*
 * Presents a list of files as one read-only run of bytes with a single position. Building the
 * stream measures the files and lays out their start offsets; Read then loops, mapping the
 * position to a file and an offset inside it, getting that file open at that offset and moving the
 * position on by what arrived. The open handle, its name and its place are kept between reads, so
 * sequential reads within a file neither reopen nor seek. The calls that would seek or write
 * throw.
 */
#include "remote_package/multi_file_read_stream.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "core/failures.h"

namespace {

const char kBelowZero[] = "读取位置不应小于0";
const char kBeyondAll[] = "读取位置超过所有文件的大小";

std::vector<std::string> PathsOf(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const auto& f : files) paths.push_back(f.second);
    return paths;
}

bool RegularFileSize(const std::string& path, int64_t& size) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<int64_t>(st.st_size);
    return true;
}

}  // namespace

MultiFileReadStream::MultiFileReadStream(const std::vector<std::pair<std::string, std::string>>& files) {
    InitStream(PathsOf(files));
}

MultiFileReadStream::MultiFileReadStream(const std::vector<std::string>& files, bool autoReadNextFile)
    : autoReadNextFile(autoReadNextFile) {
    InitStream(files);
}

MultiFileReadStream::~MultiFileReadStream() = default;

// Start offsets are running sums: files of 10, 0 and 5 bytes start at 0, 10 and 10, and
// totalLength becomes 15. The lists fill up as the loop goes, so a repeated or missing file
// empties them again before the exception leaves.
void MultiFileReadStream::InitStream(const std::vector<std::string>& paths) {
    std::unordered_set<std::string> seen;
    int64_t total = 0;
    try {
        for (const std::string& path : paths) {
            if (!seen.insert(path).second) throw core::ArgumentException("文件列表中有重复文件");
            int64_t size = 0;
            if (!RegularFileSize(path, size)) throw core::IOException("文件不存在 " + path);
            filePosList.emplace_back(path, total);
            fileLengths.push_back(size);
            total += size;
        }
    } catch (...) {
        filePosList.clear();
        fileLengths.clear();
        totalLength = 0;
        throw;
    }
    totalLength = total;
}

void MultiFileReadStream::CheckPosition(int64_t pos, int64_t length) {
    if (pos < 0) throw core::ArgumentOutOfRangeException(kBelowZero);
    if (pos > length) throw core::ArgumentOutOfRangeException(kBeyondAll);
}

void MultiFileReadStream::SetPosition(int64_t value) {
    CheckPosition(value, totalLength);
    position = value;
}

// Takes the first file from startIdx on whose successor starts beyond pos, which steps over empty
// files: with starts 0, 10 and 10, position 10 lands in the third file at offset 0. The last file
// takes whatever remains, Length itself included. startIdx must not lie past the file that holds
// pos, or the offset would come out negative.
MultiFileReadStream::Place MultiFileReadStream::GetRealPostion(std::size_t startIdx, int64_t pos) const {
    CheckPosition(pos, totalLength);
    for (std::size_t i = startIdx; i < filePosList.size(); ++i)
        if (i + 1 == filePosList.size() || filePosList[i + 1].second > pos) return {i, pos - filePosList[i].second};
    throw core::InvalidOperationException("因未知原因无法正常获取position在文件中的具体位置");
}

std::FILE* MultiFileReadStream::GetFileStream(const std::string& path, int64_t filePos) {
    if (!nowFileStream || path != streamFileName) {
        nowFileStream.reset();
        streamFileName.clear();
        int64_t size = 0;
        if (!RegularFileSize(path, size)) throw core::IOException("文件不存在" + path);
        nowFileStream.reset(std::fopen(path.c_str(), "rb"));
        if (!nowFileStream) throw core::IOException("文件不存在" + path);
        // The name is set only once the file is open, so after a failed open the next call tries
        // again.
        streamFileName = path;
        streamFilePos = 0;
    }
    if (filePos != streamFilePos) {
        if (::fseeko(nowFileStream.get(), static_cast<off_t>(filePos), SEEK_SET) != 0)
            throw core::IOException("The file \"" + path + "\" can't be read");
        streamFilePos = filePos;
    }
    return nowFileStream.get();
}

int MultiFileReadStream::Read(std::span<uint8_t> buffer, int offset, int count) {
    CheckPosition(position, totalLength);
    if (count < 0) throw core::ArgumentOutOfRangeException("读取数量不应小于0");
    // Both are widened before the addition, so that two large ints can't overflow.
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > buffer.size())
        throw core::ArgumentException("The buffer is too small for the bytes asked for");
    if (count == 0 || position == totalLength) return 0;

    int delivered = 0;
    std::size_t startIdx = 0;
    // With autoReadNextFile, files of 10 and 5 bytes, position 8 and count 4, the first pass
    // delivers 2 bytes from offset 8 and the second 2 bytes from the start of the next file. A
    // short fread leads to another pass in the same file.
    for (;;) {
        const Place at = GetRealPostion(startIdx, position);
        const std::string& path = filePosList[at.index].first;
        const int64_t leftInFile = fileLengths[at.index] - at.offset;
        const std::size_t want = static_cast<std::size_t>(std::min<int64_t>(count - delivered, leftInFile));
        std::FILE* f = GetFileStream(path, at.offset);
        const std::size_t n = want ? std::fread(buffer.data() + offset + delivered, 1, want, f) : 0;
        streamFilePos += static_cast<int64_t>(n);
        if (n == 0 && want > 0) throw core::IOException("The file \"" + path + "\" got shorter than it was when the stream was built");
        position += static_cast<int64_t>(n);
        delivered += static_cast<int>(n);
        if (delivered == count) return count;
        if (!autoReadNextFile || position >= totalLength) return delivered;
        startIdx = at.index;
    }
}

int64_t MultiFileReadStream::Seek(int64_t, int) { throw core::NotSupportedException("该流禁止定位,需指定位置请直接设置Position"); }
void MultiFileReadStream::SetLength(int64_t) { throw core::NotSupportedException("当前多文件流禁止写入"); }
void MultiFileReadStream::Write(std::span<const uint8_t>, int, int) { throw core::NotSupportedException("当前多文件流禁止写入"); }
void MultiFileReadStream::Flush() { throw core::NotSupportedException("当前多文件流禁止写入"); }

void MultiFileReadStream::Close() {
    nowFileStream.reset();
    streamFileName.clear();
    filePosList.clear();
    fileLengths.clear();
    totalLength = 0;
    position = 0;
}
