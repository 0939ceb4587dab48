// VaryingExtension: what a row is built for (a level, or nothing); rows are cached per extension.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace QuarnCore {

// Extensions compare and hash by value, so that two extensions holding the same levels find the same
// cached row. The default extension (no level at all) hashes to 9527 and answers equal to anything.
class VaryingExtension {
public:
    virtual ~VaryingExtension() = default;
    virtual bool Equals(const VaryingExtension& other) const = 0;
    virtual int GetHashCode() const = 0;
    virtual const char* FullName() const = 0;   // the class's full name, for messages

    static const std::shared_ptr<const VaryingExtension>& DefaultEx();
};

using VaryingExtensionPtr = std::shared_ptr<const VaryingExtension>;

// A level extension: equal to another of exactly this class holding the same levels in order. Only
// the first level takes part in values; the others still make the extension distinct.
class LevelVaryingExtension : public VaryingExtension {
public:
    explicit LevelVaryingExtension(std::vector<int> lv) : Lv(std::move(lv)) {}

    bool Equals(const VaryingExtension& other) const override;
    int GetHashCode() const override;   // 17, then hash * 3 + each level (32-bit, wrapping)
    const char* FullName() const override { return "QuarnCore.LevelVaryingExtension"; }

    const std::vector<int> Lv;
};

// Matches the look-up of a hashed key: same hash, then the stored key's own equality.
inline bool SameExtension(const VaryingExtension& stored, int storedHash, const VaryingExtension& probe, int probeHash) {
    return storedHash == probeHash && stored.Equals(probe);
}

}  // namespace QuarnCore
