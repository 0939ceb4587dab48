#include "remote_package/download_file_saver.h"

#include <fcntl.h>
#include <unistd.h>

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
    if (position < 0 || length < 0 || static_cast<std::size_t>(position) + static_cast<std::size_t>(length) > buffer.size())
        throw core::ArgumentOutOfRangeException("The bytes to write lie outside the buffer");
}

DiskFileSaver::DiskFileSaver(const std::string& finalFilePath) {
    if (finalFilePath.empty()) throw core::ArgumentException("finalFilePath");
    this->finalFilePath = finalFilePath;
    tempFilePath = finalFilePath + ".cache";
}

DiskFileSaver::~DiskFileSaver() = default;  // an open file is closed, its bytes kept for a resume

void DiskFileSaver::CloseStream() {
    if (!fileStream) return;
    std::FILE* f = fileStream.release();
    streamPath.clear();
    if (std::fclose(f) != 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be written");
}

void DiskFileSaver::Initialize(bool readCache, int64_t& cacheLength) {
    MakeFolderOf(tempFilePath);
    const std::string full = FullPath(tempFilePath);
    if (readCache && fileStream && streamPath == full) {
        if (::fseeko(fileStream.get(), 0, SEEK_END) != 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be read");
        cacheLength = static_cast<int64_t>(::ftello(fileStream.get()));
        return;
    }
    CloseStream();
    int flags = O_RDWR | O_CREAT | O_CLOEXEC;
    if (!readCache) {
        std::error_code ignored;
        fs::remove(tempFilePath, ignored);
        flags |= O_TRUNC;
    }
    const int fd = ::open(tempFilePath.c_str(), flags, 0644);
    if (fd < 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be opened");
    std::FILE* f = ::fdopen(fd, "r+b");
    if (!f) {
        ::close(fd);
        throw core::IOException("The file \"" + tempFilePath + "\" can't be opened");
    }
    fileStream.reset(f);
    streamPath = full;
    if (::fseeko(f, 0, SEEK_END) != 0) throw core::IOException("The file \"" + tempFilePath + "\" can't be read");
    cacheLength = readCache ? static_cast<int64_t>(::ftello(f)) : 0;
}

void DiskFileSaver::Write(std::span<const uint8_t> buffer, int position, int length) {
    CheckRange(buffer, position, length);
    if (!fileStream) return;
    const std::size_t n = static_cast<std::size_t>(length);
    if (std::fwrite(buffer.data() + position, 1, n, fileStream.get()) != n)
        throw core::IOException("The file \"" + tempFilePath + "\" can't be written");
}

void DiskFileSaver::Release() { CloseStream(); }

void DiskFileSaver::DownloadCompleted(bool isSuccess) {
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
    if (!isSuccess) memoryStream.clear();
}
