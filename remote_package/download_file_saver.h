// Download sinks: where a download job's received bytes go, how much of an interrupted download a
// sink already holds (the resume offset), and the commit or discard at the end of an attempt.
//
// A job drives its sink, one thread at a time, in this order per attempt: Initialize(resume,
// cacheLength) (cacheLength becomes the start of the requested range); Write as bytes arrive;
// DownloadCompleted(true) on success, DownloadCompleted(false) when the partial bytes are dropped,
// nothing when they stay for a later resume; Release, always last. Sinks have no lock.
//
// DiskFileSaver keeps the partial download in FinalFilePath + ".cache", which survives an attempt
// that ends without DownloadCompleted; success renames it over the final file, so the final path
// always holds either the old file or the new one. MemorySaver keeps its bytes readable after
// Release (a successful job releases its sink before it reports success) until it is initialised
// again. EmptySaver drops everything and never resumes. File-system failures reach the caller as
// core::IOException or std::filesystem::filesystem_error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

class DownloadFileSaver {
public:
    virtual ~DownloadFileSaver() = default;
    // Prepares one attempt; cacheLength gets the bytes already held (the resume offset).
    virtual void Initialize(bool readCache, int64_t& cacheLength) = 0;
    // Gives up the open resources at the end of an attempt.
    virtual void Release() = 0;
    // Commits (true) or discards (false) what the sink holds.
    virtual void DownloadCompleted(bool isSuccess) = 0;
    virtual void SetCacheLength(int64_t) {}
    // Appends buffer[position, position + length); fails for a range outside the buffer.
    virtual void Write(std::span<const uint8_t> buffer, int position, int length) = 0;

protected:
    static void CheckRange(std::span<const uint8_t> buffer, int position, int length);
};

class DiskFileSaver : public DownloadFileSaver {
public:
    // Fails with an argument failure "finalFilePath" for an empty path. Opens nothing yet.
    explicit DiskFileSaver(const std::string& finalFilePath);
    ~DiskFileSaver() override;
    DiskFileSaver(const DiskFileSaver&) = delete;
    DiskFileSaver& operator=(const DiskFileSaver&) = delete;

    const std::string& FinalFilePath() const { return finalFilePath; }
    void SetFinalFilePath(std::string path) { finalFilePath = std::move(path); }
    const std::string& TempFilePath() const { return tempFilePath; }
    void SetTempFilePath(std::string path) { tempFilePath = std::move(path); }

    // Makes the temporary file's folder. readCache: goes on at the end of the open temporary file,
    // or of the one on disk (created when missing), cacheLength its length; otherwise starts the
    // temporary file afresh, cacheLength 0.
    void Initialize(bool readCache, int64_t& cacheLength) override;
    // Closes the temporary file; it stays on disk.
    void Release() override;
    // Closes the temporary file; success renames it over the final file (making its folder when
    // missing), failure deletes it (a missing one is no error).
    void DownloadCompleted(bool isSuccess) override;
    // Without an open temporary file, nothing happens.
    void Write(std::span<const uint8_t> buffer, int position, int length) override;

private:
    void CloseStream();
    // The open temporary file is the one tempFilePath names.
    bool StreamIsTempFile() const;

    int fileStream = -1;     // descriptor of the open temporary file (writes go straight to it)
    std::string streamPath;  // the path fileStream was opened with
    std::string finalFilePath;
    std::string tempFilePath;
};

class MemorySaver : public DownloadFileSaver {
public:
    // Without a stream: an empty one, 0. With one: readCache goes on at its end (its length), else
    // empties it (0). A released stream counts as none.
    void Initialize(bool readCache, int64_t& cacheLength) override;
    // Fails before the first Initialize and after Release.
    void Write(std::span<const uint8_t> buffer, int position, int length) override;
    // Failure empties the bytes; success keeps them.
    void DownloadCompleted(bool isSuccess) override;
    // Closes the stream; its bytes stay readable until the next Initialize.
    void Release() override { open = false; }

    // A copy of the bytes written; the bytes as UTF-8 text.
    std::vector<uint8_t> Bytes() const { return memoryStream; }
    std::string Text() const { return std::string(memoryStream.begin(), memoryStream.end()); }

private:
    std::vector<uint8_t> memoryStream;
    bool open = false;  // a stream exists (Initialize ran and Release did not)
};

class EmptySaver : public DownloadFileSaver {
public:
    void Initialize(bool, int64_t& cacheLength) override { cacheLength = 0; }
    void Release() override {}
    void DownloadCompleted(bool) override {}
    void Write(std::span<const uint8_t>, int, int) override {}
};
