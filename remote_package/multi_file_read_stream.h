// MultiFileReadStream: several files read one after another as if they were one, read-only.
//
// Invariants: filePosList holds (path, start offset) for each file in order, the start being the sum
// of the lengths of the files before it; fileLengths the lengths taken when the stream was built;
// totalLength their sum; 0 <= position <= totalLength. At most one file is open (nowFileStream,
// named streamFileName), and it stays open while reads stay in it. A file that got shorter since the
// stream was built ends the read with a core::IOException; of a file that grew, only the bytes of
// its listed length are read. One thread at a time.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class MultiFileReadStream {
public:
    // From (key, file path) pairs, using the paths; reads go on into the next file.
    explicit MultiFileReadStream(const std::vector<std::pair<std::string, std::string>>& files);
    explicit MultiFileReadStream(const std::vector<std::string>& files, bool autoReadNextFile = true);
    ~MultiFileReadStream();
    MultiFileReadStream(const MultiFileReadStream&) = delete;
    MultiFileReadStream& operator=(const MultiFileReadStream&) = delete;

    bool CanRead() const { return true; }
    bool CanSeek() const { return false; }
    bool CanWrite() const { return false; }
    bool AutoReadNextFile() const { return autoReadNextFile; }
    int64_t Length() const { return totalLength; }
    int64_t Position() const { return position; }
    // Fails below 0 and beyond Length.
    void SetPosition(int64_t value);

    // Delivers up to count bytes from the position into buffer[offset...] and returns how many.
    // Without autoReadNextFile a read ends at the end of the current file; at Length it returns 0.
    int Read(std::span<uint8_t> buffer, int offset, int count);

    // Always fail: the stream neither seeks nor writes.
    [[noreturn]] int64_t Seek(int64_t offset, int origin);
    [[noreturn]] void SetLength(int64_t value);
    [[noreturn]] void Write(std::span<const uint8_t> buffer, int offset, int count);
    [[noreturn]] void Flush();

    // Closes the open file, forgets the list; Length and Position become 0.
    void Close();

private:
    struct Place {
        std::size_t index;
        int64_t offset;  // inside the file
    };
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    void InitStream(const std::vector<std::string>& paths);
    Place GetRealPostion(std::size_t startIdx, int64_t pos) const;
    std::FILE* GetFileStream(const std::string& path, int64_t filePos);
    static void CheckPosition(int64_t pos, int64_t length);

    std::vector<std::pair<std::string, int64_t>> filePosList;
    std::vector<int64_t> fileLengths;
    bool autoReadNextFile = true;
    std::unique_ptr<std::FILE, FileCloser> nowFileStream;
    std::string streamFileName;
    int64_t streamFilePos = 0;  // where nowFileStream stands
    int64_t totalLength = 0;
    int64_t position = 0;
};
