// PackageInfo and its two kinds: one downloadable file of the remote catalogue and the bundles it
// holds. A single-bundle package's file is its one bundle (its Path is the bundle's path); a
// multi-bundle package's file is an archive of the bundles in AbList (package_packer.h).
//
// Binary record (little-endian; a string is a 7-bit byte count and the UTF-8 bytes):
//   kind uint8 (0 single, 1 multi; written by the catalogue) | Path string | Crc uint32 | Size int32 |
//   Priority int32 | multi only: bundle count uint16, then that many bundle paths (strings).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "remote_package/package_binary_io.h"

class PackageInfo {
public:
    virtual ~PackageInfo() = default;

    int32_t Id = 0;          // position in the catalogue's package list (set by the reader)
    std::string Path;        // relative path of the file on the content server and in the cache
    int32_t Size = 0;        // bytes of the file
    int32_t Priority = 0;    // download order inside a group, higher first
    uint32_t Crc = 0;        // the file's CRC-32 with its four bytes reversed

    virtual int AbCount() const = 0;
    // Whether the file is an archive to unpack.
    virtual bool Packed() const = 0;
    virtual const std::string& GetAbPathByIndex(int index) const = 0;
    // The record after its kind byte.
    virtual void Serialize(PackageBinaryWriter& writer) const;
    // The fields of the text form, each line starting with tabStr.
    virtual void Serialize(std::string& sb, const std::string& tabStr) const;
    virtual void Deseiralize(PackageBinaryReader& reader);

    // Whether one of the package's bundle paths equals abPath (exact, case-sensitive).
    bool ContainsAb(std::string_view abPath) const;
};

class SingleABPackageInfo : public PackageInfo {
public:
    int AbCount() const override { return 1; }
    bool Packed() const override { return false; }
    // Path, whatever the index.
    const std::string& GetAbPathByIndex(int) const override { return Path; }
};

class MultiABPackageInfo : public PackageInfo {
public:
    std::vector<std::string> AbList;  // bundle paths in order

    int AbCount() const override { return static_cast<int>(AbList.size()); }
    bool Packed() const override { return true; }
    // Fails for an index outside AbList.
    const std::string& GetAbPathByIndex(int index) const override;
    // Fails for more than 65,535 bundles, which the 16-bit bundle count can't hold.
    void Serialize(PackageBinaryWriter& writer) const override;
    void Serialize(std::string& sb, const std::string& tabStr) const override;
    void Deseiralize(PackageBinaryReader& reader) override;
};
