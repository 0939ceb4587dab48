// Package archives: the file of a multi-bundle package, several bundle files one after another.
//
// Archive format (little-endian; a string is a 7-bit byte count and the UTF-8 bytes):
//   entry count uint16, then per entry: name string (relative path, "/" between folders) |
//   length int32 | length bytes of content, unchanged.
// No header, checksum or padding. An archive holds at most 65,535 entries of at most 2,147,483,647
// bytes each; packing more fails instead of cutting the numbers.
//
// Archives come from the network. Unpack reads the whole entry table first and refuses, before it
// writes anything, an archive whose count, name or length runs past its end, and an entry name that
// could leave the output folder (PathManager::IsContainedRelativePath: absolute names, drive
// letters, "..", ".", "\" and NUL refused; also a name ending in "/", and a name that is a file in
// one entry and a folder in another). Each target's resolved path, symbolic links followed, must
// stay inside the output folder before it is created. Failures are core::FormatException (a damaged
// table, naming the field) or core::IOException (a target outside the folder, a file that can't be
// written).
#pragma once

#include <istream>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class IPackagePacker {
public:
    virtual ~IPackagePacker() = default;
    // files: (entry name, source file path) pairs, packed in order into output.
    virtual void Pack(const std::vector<std::pair<std::string, std::string>>& files, std::ostream& output) = 0;
    // Reads the archive from the start of input into files under outputDir and appends each entry
    // name, as stored, to outputFiles.
    virtual void Unpack(std::istream& input, const std::string& outputDir, std::vector<std::string>& outputFiles) = 0;
};

class PackageDefaultPacker : public IPackagePacker {
public:
    static constexpr std::size_t kBufferSize = 102400;

    PackageDefaultPacker() : buffer(kBufferSize) {}

    // Leaves output open at its end. Takes no lock: one Pack at a time per packer.
    void Pack(const std::vector<std::pair<std::string, std::string>>& files, std::ostream& output) override;
    // Replaces files of the same names; closes input at the end when it is a file stream. Holds the
    // buffer's lock while it copies one entry, so several threads may unpack through one packer.
    void Unpack(std::istream& input, const std::string& outputDir, std::vector<std::string>& outputFiles) override;

private:
    std::vector<char> buffer;  // the one copy buffer of every call
    std::mutex bufferLock;
};

// An archive kind whose operations do nothing: nothing written, no file made, outputFiles unchanged.
class PackageZIPPacker : public IPackagePacker {
public:
    void Pack(const std::vector<std::pair<std::string, std::string>>&, std::ostream&) override {}
    void Unpack(std::istream&, const std::string&, std::vector<std::string>&) override {}
};
