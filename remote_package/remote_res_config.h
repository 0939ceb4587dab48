// RemoteResConfig: the remote resource catalogue ("ABConfig.bytes"): the packages the module can
// download, the map from bundle path to the package holding it, and a tree of named package groups.
//
// Binary form (little-endian; a string is a 7-bit byte count and the UTF-8 bytes):
//   path count uint16      entries of the path map when written (the reader only sizes the map by it)
//   package count uint16   N, then N package records (package_info.h); record i gets Id i
//   group count uint16     G, then G group records
// Group record (recursive):
//   Name string | package count int32 K | K package indices uint16 (positions in the package list) |
//   child count int32 C | C group records
// The 16-bit fields bound a catalogue to 65,535 paths, packages and top-level groups; writing more
// fails instead of cutting the count. Groups nest at most kMaxGroupDepth deep, in both directions.
//
// Invariants after a read: Id equals the list position; every bundle path is held by one package;
// the map's keys are exact (case-sensitive) bundle paths, read from the packages themselves (a
// path changed after its package was added is no longer found under either name). The catalogue owns its packages and
// groups; groups and the map only refer to packages of the list. The catalogue does no I/O beyond
// the bytes or stream it is given, and is not copied or moved (groups point back at it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "remote_package/bundle_path_map.h"
#include "remote_package/package_binary_io.h"
#include "remote_package/package_info.h"

class RemoteResConfig;

class PackageGroupInfo {
public:
    PackageGroupInfo(RemoteResConfig* rootConfig, std::string name) : rootConfig(rootConfig), Name(std::move(name)) {}

    RemoteResConfig* rootConfig;                              // the catalogue the group belongs to
    std::string Name;
    std::vector<std::shared_ptr<PackageInfo>> AbList;        // packages of the catalogue, in order
    std::vector<std::shared_ptr<PackageGroupInfo>> Children;

    // Appends a child of that name (same rootConfig) and returns it.
    std::shared_ptr<PackageGroupInfo> AddGroup(std::string name);
    // Removes every child of that name (exact, case-sensitive).
    void RemoveGroup(std::string_view name);
    // The first child of that name, or none.
    std::shared_ptr<PackageGroupInfo> GetGroup(std::string_view name) const;
};

class RemoteResConfig {
public:
    using PackagePtr = std::shared_ptr<PackageInfo>;
    // Entries name the package's list position and the bundle's index in it.
    using PackageMapType = BundlePathMap;

    static constexpr int kMaxGroupDepth = 256;

    RemoteResConfig();
    ~RemoteResConfig();
    RemoteResConfig(const RemoteResConfig&) = delete;
    RemoteResConfig& operator=(const RemoteResConfig&) = delete;

    // A catalogue read from the binary form; bytes after the last group record are ignored. Damaged
    // bytes fail with a core::FormatException naming the field.
    static std::shared_ptr<RemoteResConfig> From(std::span<const uint8_t> bytes);
    std::vector<uint8_t> ToBytes() const;
    // Writes the binary form at the stream's position (not flushed, not closed). A null stream fails
    // with an argument-null failure "stream". What was written before a failure stays written.
    void ToStream(std::ostream* stream) const;
    void Serialize(PackageBinaryWriter& writer) const;
    // Replaces everything with what the reader gives.
    void Deseiralize(PackageBinaryReader& reader);
    // The tab-indented text form, for logs (nothing reads it back).
    std::string ToString() const;

    // Appends the package (its Id is left as it is) and maps each of its bundle paths; a path that
    // is mapped already fails after the package was appended.
    PackagePtr AddRemotePackage(PackagePtr packageInfo);
    // The package at that position (taken as 16 bits); none without a list; fails past the list.
    PackagePtr GetRemotePackage(int index) const;
    // The package holding the bundle path (exact, case-sensitive), or none.
    const PackagePtr& GetRemotePackageByABName(std::string_view abName) const;
    // The same look-up answering the path's map entry (an index of PackageMap()->Entries()), or -1;
    // PackageOfABEntry gives the package of a found entry.
    int64_t FindABEntry(std::string_view abName) const;
    const PackagePtr& PackageOfABEntry(int64_t entry) const {
        return (*packageList)[packageMap->Entries()[static_cast<std::size_t>(entry)].package];
    }

    std::shared_ptr<PackageGroupInfo> AddGroup(std::string name);
    void RemoveGroup(std::string_view name);
    std::shared_ptr<PackageGroupInfo> GetGroup(std::string_view name) const;

    // The map and the list; none until packages are read or added.
    const PackageMapType* PackageMap() const { return packageMap ? &*packageMap : nullptr; }
    const std::vector<PackagePtr>* PackageList() const { return packageList ? &*packageList : nullptr; }
    std::vector<std::shared_ptr<PackageGroupInfo>> Children;  // top-level groups

    // The bundle path of a map entry.
    std::string_view PathOf(const BundlePathMap::Entry& e) const;

private:

    // Appends the bundle paths of the package at that list position to the map, then makes them
    // findable (false and the clash at the first path mapped already).
    void AppendPaths(std::size_t position);
    bool IndexPaths(BundlePathMap::Clash& clash);

    std::optional<std::vector<PackagePtr>> packageList;
    std::optional<PackageMapType> packageMap;
};
