/*
 * Writes received bytes to a partial file or to memory, and commits or drops them at the end of an
 * attempt. The disk sink holds one descriptor from Initialize until CloseStream, and streamPath
 * remembers which file it belongs to, because tempFilePath can be changed in between. CloseStream
 * does nothing without a descriptor, so DownloadCompleted may be followed by Release.
 */
#include "remote_package/download_file_saver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>

#include "core/failures.h"

namespace {

namespace fs = std::filesystem;

std::string FullPath(const std::string& path) { return fs::absolute(fs::path(path)).lexically_normal().string(); }

void MakeFolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::is_directory(folder)) fs::create_directories(folder);
}

}  // namespace

void DownloadFileSaver::CheckRange(std::span<const uint8_t> buffer, int position, int length) {
    // Added as size_t, so two large ints cannot overflow. For a buffer of 10 bytes, position 6
    // with length 4 passes and position 7 with length 4 throws.
    if (position < 0 || length < 0 || static_cast<std::size_t>(position) + static_cast<std::size_t>(length) > buffer.size())
        throw core::ArgumentOutOfRangeException("The bytes to write lie outside the buffer");
}

DiskFileSaver::DiskFileSaver(const std::string& finalFilePath) {
    if (finalFilePath.empty()) throw core::ArgumentException("finalFilePath");
    this->finalFilePath = finalFilePath;
    tempFilePath = finalFilePath + ".cache";
}

DiskFileSaver::~DiskFileSaver() {
    if (fileStream >= 0) ::close(fileStream);  // its bytes stay for a resume
}

void DiskFileSaver::CloseStream() {
    if (fileStream < 0) return;
    const int fd = fileStream;
    // Forgotten before close is called: if close fails and this throws, neither the destructor nor
    // a later call closes the same number again.
    fileStream = -1;
    streamPath.clear();
    if (::close(fd) != 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be written");
}

bool DiskFileSaver::StreamIsTempFile() const {
    // Equal spelling settles it cheaply; otherwise the absolute, normalised paths are compared, so
    // "a/../b.cache" and "b.cache" count as one file.
    return streamPath == tempFilePath || FullPath(streamPath) == FullPath(tempFilePath);
}

void DiskFileSaver::Initialize(bool readCache, int64_t& cacheLength) {
    if (readCache && fileStream >= 0 && StreamIsTempFile()) {
        // The seek does two jobs: it gives the length held and puts the next write at the end.
        const off_t end = ::lseek(fileStream, 0, SEEK_END);
        if (end < 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be read");
        cacheLength = static_cast<int64_t>(end);
        return;
    }
    CloseStream();
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    if (!readCache) {
        ::unlink(tempFilePath.c_str());  // a missing file is no error
        flags |= O_TRUNC;
    }
    int fd = ::open(tempFilePath.c_str(), flags, 0644);
    if (fd < 0 && errno == ENOENT) {
        // The folder is made on the first open that needs it.
        MakeFolderOf(tempFilePath);
        fd = ::open(tempFilePath.c_str(), flags, 0644);
    }
    if (fd < 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be opened");
    fileStream = fd;
    streamPath = tempFilePath;
    // Writes append at the end: a resume goes on after the bytes held.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be read");
    cacheLength = readCache ? static_cast<int64_t>(end) : 0;
}

void DiskFileSaver::Write(std::span<const uint8_t> buffer, int position, int length) {
    CheckRange(buffer, position, length);
    if (fileStream < 0) return;
    const uint8_t* from = buffer.data() + position;
    std::size_t left = static_cast<std::size_t>(length);
    while (left > 0) {
        // write may take less than it was asked to: with 60 of 100 bytes taken, `from` moves on by
        // 60 and the loop goes round for the other 40.
        const ssize_t n = ::write(fileStream, from, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be written");
        from += n;
        left -= static_cast<std::size_t>(n);
    }
}

void DiskFileSaver::Release() { CloseStream(); }

void DiskFileSaver::DownloadCompleted(bool isSuccess) {
    // Closed before the rename, so a failing close throws while the old final file is still in
    // place.
    CloseStream();
    if (!isSuccess) {
        std::error_code ignored;
        fs::remove(tempFilePath, ignored);
        return;
    }
    MakeFolderOf(finalFilePath);
    // rename replaces the final file in one step: no moment without either file.
    fs::rename(tempFilePath, finalFilePath);
}

void MemorySaver::Initialize(bool readCache, int64_t& cacheLength) {
    if (open && readCache) {
        cacheLength = static_cast<int64_t>(memoryStream.size());
        return;
    }
    memoryStream.clear();
    open = true;
    cacheLength = 0;
}

void MemorySaver::Write(std::span<const uint8_t> buffer, int position, int length) {
    CheckRange(buffer, position, length);
    if (!open) throw core::InvalidOperationException("The memory sink is not open");
    memoryStream.insert(memoryStream.end(), buffer.begin() + position, buffer.begin() + position + length);
}

void MemorySaver::DownloadCompleted(bool isSuccess) {
    // Only the bytes go; `open` is untouched, so until Release a further Write would still append.
    if (!isSuccess) memoryStream.clear();
}
