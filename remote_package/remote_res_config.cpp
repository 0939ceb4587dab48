/*
 * Turns the remote catalogue into its binary form and its text form, reads the binary form back,
 * and answers look-ups by position, bundle path and group name. Reading goes strictly in order:
 * packages first, then the path map over them, then the groups, whose records hold only positions
 * in the finished package list. Writing reverses this by finding a package's position from its
 * address. The map stores hashes and positions rather than paths, so look-ups go back to the
 * packages for the text. Groups are walked recursively under one depth limit, whether written,
 * read or printed.
 */
#include "remote_package/remote_res_config.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "core/failures.h"

namespace {

const char kPackageIndexNotFound[] = "未找到package索引";

// Positions of the catalogue's packages by identity, the first position for an object listed twice.
class PackageIndex {
public:
    // Keeps only the pointer, so the list must outlive this object and stay unchanged once the
    // first look-up has run.
    explicit PackageIndex(const std::vector<RemoteResConfig::PackagePtr>* list) : list_(list) {}
    int Of(const PackageInfo* p) {
        // The table is filled at the first look-up, so a catalogue whose groups hold no packages
        // never pays for it. With no list it stays empty and the look-up below throws.
        if (!built_) {
            built_ = true;
            if (list_)
                for (std::size_t i = 0; i < list_->size(); ++i) index_.try_emplace((*list_)[i].get(), static_cast<int>(i));
        }
        // Identity decides, not content: an equal package that is a different object is not found.
        // This stops a group from being written with a package the catalogue does not list.
        auto it = index_.find(p);
        if (it == index_.end()) throw core::InvalidOperationException(kPackageIndexNotFound);
        return it->second;
    }

private:
    const std::vector<RemoteResConfig::PackagePtr>* list_;
    bool built_ = false;
    std::unordered_map<const PackageInfo*, int> index_;
};

// Top-level groups are depth 1, so depth 256 passes and 257 throws. The limit also bounds the
// recursion of the callers.
void CheckDepth(int depth) {
    if (depth > RemoteResConfig::kMaxGroupDepth)
        throw core::InvalidOperationException("The catalogue's groups nest more than " +
                                              std::to_string(RemoteResConfig::kMaxGroupDepth) + " levels deep");
}

void WriteGroup(PackageBinaryWriter& w, const PackageGroupInfo& g, PackageIndex& index, int depth) {
    CheckDepth(depth);
    w.WriteString(g.Name);
    w.WriteInt32(static_cast<int32_t>(g.AbList.size()));
    // The cast to 16 bits loses nothing, because RemoteResConfig::Serialize has refused lists
    // above 65535 packages before it gets here, which leaves 65534 as the highest position.
    for (const auto& p : g.AbList) w.WriteUInt16(static_cast<uint16_t>(index.Of(p.get())));
    w.WriteInt32(static_cast<int32_t>(g.Children.size()));
    for (const auto& c : g.Children) WriteGroup(w, *c, index, depth + 1);
}

// Least bytes of a group record: an empty name and the two counts.
constexpr std::size_t kMinGroupRecord = 1 + 4 + 4;
// Least bytes of a package record: the kind, an empty path and three 32-bit fields.
constexpr std::size_t kMinPackageRecord = 1 + 1 + 4 + 4 + 4;

// Reads group records depth first. It refers to the caller's package list, which must be complete
// by then, since indices are checked and resolved at once.
struct GroupReader {
    PackageBinaryReader& r;
    RemoteResConfig* root;
    const std::vector<RemoteResConfig::PackagePtr>& packages;
    int64_t groupsRead = 0;

    void Read(PackageGroupInfo& g, int depth) {
        // Fails through the reader instead of CheckDepth, so too deep a nesting is reported like
        // other damaged input.
        if (depth > RemoteResConfig::kMaxGroupDepth) r.Fail("group nesting", "goes deeper than the limit");
        // Numbers groups in the order their records start, across the whole catalogue: the first
        // top-level group is 0, its first child 1, that child's first child 2.
        r.SetItem("group", groupsRead++);
        r.ReadString(g.Name, "Name");
        const int32_t count = r.ReadInt32("package count");
        // The sign has to be tested before the cast below, which would turn -1 into a huge
        // unsigned count.
        if (count < 0) r.Fail("package count", "is negative");
        // An index takes 2 bytes, so 10 packages need at least 20 bytes. Checking comes before the
        // reserve, so that a damaged count is caught before it sizes an allocation.
        r.CheckCount(static_cast<uint64_t>(count), 2, "package count");
        g.AbList.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t idx = r.ReadUInt16("package index");
            if (idx >= packages.size())
                r.Fail("package index", std::to_string(idx) + " is beyond the " + std::to_string(packages.size()) + " packages");
            // Shares ownership of the listed object instead of making a second one; PackageIndex
            // depends on this when the catalogue is written again.
            g.AbList.push_back(packages[idx]);
        }
        const int32_t children = r.ReadInt32("child count");
        if (children < 0) r.Fail("child count", "is negative");
        r.CheckCount(static_cast<uint64_t>(children), kMinGroupRecord, "child count");
        g.Children.reserve(static_cast<std::size_t>(children));
        for (int32_t i = 0; i < children; ++i) {
            auto child = std::make_shared<PackageGroupInfo>(root, std::string());
            // The child is attached only after it has been read whole, so a failure inside it
            // leaves no half-read child in the parent's list.
            Read(*child, depth + 1);
            g.Children.push_back(std::move(child));
        }
    }
};

void AppendKey(std::string& sb, const std::string& tab, std::string_view key) {
    sb += tab;
    sb += '"';
    sb += key;
    sb += "\":";
}

// Writes the inside of a group's braces; the caller writes the name and the braces around it. A
// child's body starts two tabs further in, one for its key line and one for its content.
void GroupText(std::string& sb, const PackageGroupInfo& g, const std::string& tab, PackageIndex& index, int depth) {
    CheckDepth(depth);
    const std::string tab1 = tab + "\t", tab2 = tab + "\t\t";
    AppendKey(sb, tab, "Name");
    sb += "\"" + g.Name + "\",\n";
    AppendKey(sb, tab, "AbList");
    sb += "[\n";
    for (std::size_t i = 0; i < g.AbList.size(); ++i) {
        const PackageInfo& p = *g.AbList[i];
        sb += tab1 + "{\n";
        AppendKey(sb, tab2, "idx");
        sb += std::to_string(index.Of(&p)) + ",\n";
        AppendKey(sb, tab2, "path");
        sb += "\"" + p.Path + "\"\n";
        // The comma goes between items only: with three items, i = 0 and 1 get one and i = 2 does
        // not.
        sb += tab1 + "}" + (i + 1 < g.AbList.size() ? "," : "") + "\n";
    }
    sb += tab + "],\n";
    AppendKey(sb, tab, "Children");
    sb += "{\n";
    for (std::size_t i = 0; i < g.Children.size(); ++i) {
        sb += tab1 + "\"" + g.Children[i]->Name + "\":{\n";
        GroupText(sb, *g.Children[i], tab2, index, depth + 1);
        sb += tab1 + "}" + (i + 1 < g.Children.size() ? "," : "") + "\n";
    }
    sb += tab + "}\n";
}

// 65535 still passes and 65536 throws; a plain cast would have written 65536 as 0.
void CheckCount16(std::size_t n, const char* what) {
    if (n > 0xFFFF)
        throw core::InvalidOperationException("The catalogue holds " + std::to_string(n) + " " + what +
                                              "; its binary form holds at most 65535");
}

// Names are not checked for duplicates: a second group of the same name is appended behind the
// first, where FindChild does not reach it, while RemoveChildren drops both.
std::shared_ptr<PackageGroupInfo> AddChild(std::vector<std::shared_ptr<PackageGroupInfo>>& list, RemoteResConfig* root,
                                           std::string name) {
    list.push_back(std::make_shared<PackageGroupInfo>(root, std::move(name)));
    return list.back();
}

void RemoveChildren(std::vector<std::shared_ptr<PackageGroupInfo>>& list, std::string_view name) {
    std::erase_if(list, [&](const std::shared_ptr<PackageGroupInfo>& g) { return g->Name == name; });
}

std::shared_ptr<PackageGroupInfo> FindChild(const std::vector<std::shared_ptr<PackageGroupInfo>>& list, std::string_view name) {
    for (const auto& g : list)
        if (g->Name == name) return g;
    return nullptr;
}

}  // namespace

std::shared_ptr<PackageGroupInfo> PackageGroupInfo::AddGroup(std::string name) { return AddChild(Children, rootConfig, std::move(name)); }
void PackageGroupInfo::RemoveGroup(std::string_view name) { RemoveChildren(Children, name); }
std::shared_ptr<PackageGroupInfo> PackageGroupInfo::GetGroup(std::string_view name) const { return FindChild(Children, name); }

RemoteResConfig::RemoteResConfig() = default;
RemoteResConfig::~RemoteResConfig() = default;

std::shared_ptr<RemoteResConfig> RemoteResConfig::From(std::span<const uint8_t> bytes) {
    auto config = std::make_shared<RemoteResConfig>();
    PackageBinaryReader reader(bytes, "The remote catalogue");
    config->Deseiralize(reader);
    return config;
}

std::vector<uint8_t> RemoteResConfig::ToBytes() const {
    std::vector<uint8_t> out;
    PackageBinaryWriter writer(out);
    Serialize(writer);
    return out;
}

void RemoteResConfig::ToStream(std::ostream* stream) const {
    if (!stream) throw core::ArgumentNullException("stream");
    std::vector<uint8_t> out;
    PackageBinaryWriter writer(out);
    try {
        // Serialized into memory first. If that throws, the handler still passes on the bytes
        // produced so far, then rethrows the same exception.
        Serialize(writer);
    } catch (...) {
        stream->write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        throw;
    }
    stream->write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

void RemoteResConfig::Serialize(PackageBinaryWriter& writer) const {
    const std::size_t paths = packageMap ? packageMap->size() : 0;
    const std::size_t packages = packageList ? packageList->size() : 0;
    // The three counts are checked before the first byte is written, so an oversized catalogue
    // fails with no output.
    CheckCount16(paths, "bundle paths");
    CheckCount16(packages, "packages");
    CheckCount16(Children.size(), "top-level groups");
    writer.WriteUInt16(static_cast<uint16_t>(paths));
    writer.WriteUInt16(static_cast<uint16_t>(packages));
    if (packageList)
        for (const PackagePtr& p : *packageList) {
            // The kind byte tells Deseiralize which class to create, so the two must agree: 1 for
            // MultiABPackageInfo, 0 for anything else.
            writer.WriteByte(dynamic_cast<const MultiABPackageInfo*>(p.get()) ? 1 : 0);
            p->Serialize(writer);
        }
    writer.WriteUInt16(static_cast<uint16_t>(Children.size()));
    // One index serves all groups, so the address table is built at most once per write.
    PackageIndex index(PackageList());
    for (const auto& g : Children) WriteGroup(writer, *g, index, 1);
}

void RemoteResConfig::Deseiralize(PackageBinaryReader& r) {
    // Old content is dropped before anything is read, so a failure further down leaves a partly
    // filled catalogue, not the previous one.
    packageList.emplace();
    packageMap.emplace();
    Children.clear();

    const uint16_t pathCount = r.ReadUInt16("path count");
    // The count is only a sizing hint, so it is capped instead of rejected: 60000 paths announced
    // with 100 bytes left reserves 100.
    packageMap->Reserve(std::min<std::size_t>(pathCount, r.Remaining()));
    const uint16_t n = r.ReadUInt16("package count");
    r.CheckCount(n, kMinPackageRecord, "package count");
    packageList->reserve(n);
    for (uint16_t i = 0; i < n; ++i) {
        r.SetItem("package", i);
        const uint8_t kind = r.ReadByte("kind");
        PackagePtr p;
        if (kind == 0)
            p = std::make_shared<SingleABPackageInfo>();
        else if (kind == 1)
            p = std::make_shared<MultiABPackageInfo>();
        else
            r.Fail("kind", std::to_string(kind) + " is neither 0 nor 1");
        p->Id = i;
        p->Deseiralize(r);
        packageList->push_back(std::move(p));
        // Must follow the push_back, because AppendPaths fetches the package by its list position.
        AppendPaths(i);
    }
    BundlePathMap::Clash clash;
    // Paths are indexed once after all packages are in, instead of per package, and duplicates
    // surface here. Ids equal positions at this point, so the message can name both holders by Id.
    if (!IndexPaths(clash)) {
        r.SetItem("package", (*packageList)[clash.entry.package]->Id);
        r.Fail("bundle path", "\"" + std::string(PathOf(clash.entry)) + "\" is held by package " +
                                  std::to_string((*packageList)[packageMap->Entries()[clash.holder].package]->Id) + " too");
    }
    // Clears the package as the reader's current item, so a failure in the group count is not put
    // down to it.
    r.SetItem(nullptr, -1);
    const uint16_t g = r.ReadUInt16("group count");
    r.CheckCount(g, kMinGroupRecord, "group count");
    Children.reserve(g);
    GroupReader groups{r, this, *packageList};
    for (uint16_t i = 0; i < g; ++i) {
        auto group = std::make_shared<PackageGroupInfo>(this, std::string());
        groups.Read(*group, 1);
        Children.push_back(std::move(group));
    }
}

std::string RemoteResConfig::ToString() const {
    std::string sb = "{\n\t\"packageMap\":[\n";
    if (packageList) {
        const std::size_t n = packageList->size();
        for (std::size_t i = 0; i < n; ++i) {
            const PackageInfo& p = *(*packageList)[i];
            const bool multi = dynamic_cast<const MultiABPackageInfo*>(&p) != nullptr;
            sb += "\t\t{\n";
            sb += "\t\t\t\"index\":\"" + std::to_string(i) + "\",\n";
            sb += std::string("\t\t\t\"type\":\"") + (multi ? "1" : "0") + "\",\n";
            sb += std::string("\t\t\t\"typeName\":\"") + (multi ? "MultiABPackageInfo" : "SingleABPackageInfo") + "\",\n";
            p.Serialize(sb, "\t\t\t");
            sb += std::string("\t\t}") + (i + 1 < n ? "," : "") + "\n";
        }
    }
    sb += "\t],\n\t\"Children\":{\n";
    // Text output can throw as well: a group holding a package that is not in the list fails in
    // PackageIndex::Of.
    PackageIndex index(PackageList());
    for (std::size_t i = 0; i < Children.size(); ++i) {
        sb += "\t\t\"" + Children[i]->Name + "\":{\n";
        GroupText(sb, *Children[i], "\t\t\t", index, 1);
        sb += std::string("\t\t}") + (i + 1 < Children.size() ? "," : "") + "\n";
    }
    sb += "\t}\n}";
    return sb;
}

std::string_view RemoteResConfig::PathOf(const BundlePathMap::Entry& e) const {
    return (*packageList)[e.package]->GetAbPathByIndex(static_cast<int>(e.bundle));
}

void RemoteResConfig::AppendPaths(std::size_t position) {
    const PackageInfo& package = *(*packageList)[position];
    const int count = package.AbCount();
    // A package at position 3 with two bundles adds entries (hash, 3, 0) and (hash, 3, 1); the
    // path itself is not stored.
    for (int b = 0; b < count; ++b)
        packageMap->Append({BundlePathMap::Hash(package.GetAbPathByIndex(b)), static_cast<uint32_t>(position), static_cast<uint32_t>(b)});
}

bool RemoteResConfig::IndexPaths(BundlePathMap::Clash& clash) {
    return packageMap->Index([this](const BundlePathMap::Entry& e) { return PathOf(e); }, clash);
}

RemoteResConfig::PackagePtr RemoteResConfig::AddRemotePackage(PackagePtr packageInfo) {
    // Tested before the list and map are created, so a null argument leaves the catalogue
    // untouched.
    if (!packageInfo) throw core::ArgumentNullException("packageInfo");
    if (!packageList) packageList.emplace();
    if (!packageMap) packageMap.emplace();
    packageList->push_back(packageInfo);
    AppendPaths(packageList->size() - 1);
    BundlePathMap::Clash clash;
    if (!IndexPaths(clash))
        throw core::ArgumentException("An item with the same key has already been added. Key: " + std::string(PathOf(clash.entry)));
    return packageInfo;
}

RemoteResConfig::PackagePtr RemoteResConfig::GetRemotePackage(int index) const {
    if (!packageList) return nullptr;
    // The cut to 16 bits comes before the range check: 65537 asks for position 1, and -1 becomes
    // 65535.
    const uint16_t i = static_cast<uint16_t>(index);
    if (i >= packageList->size()) throw core::ArgumentOutOfRangeException("index");
    return (*packageList)[i];
}

const RemoteResConfig::PackagePtr& RemoteResConfig::GetRemotePackageByABName(std::string_view abName) const {
    // A shared empty pointer gives the returned reference something lasting to refer to on a miss.
    // On a hit the reference points into the package list, so copy it before adding packages,
    // which may move the list's storage.
    static const PackagePtr none;
    if (!packageMap) return none;
    const int64_t e = packageMap->Find(abName, BundlePathMap::Hash(abName), [this](const BundlePathMap::Entry& en) { return PathOf(en); });
    return e < 0 ? none : (*packageList)[packageMap->Entries()[static_cast<std::size_t>(e)].package];
}

int64_t RemoteResConfig::FindABEntry(std::string_view abName) const {
    if (!packageMap) return -1;
    // Test the result for -1 before giving it to PackageOfABEntry, which uses it as an index
    // unchecked.
    return packageMap->Find(abName, BundlePathMap::Hash(abName), [this](const BundlePathMap::Entry& en) { return PathOf(en); });
}

std::shared_ptr<PackageGroupInfo> RemoteResConfig::AddGroup(std::string name) { return AddChild(Children, this, std::move(name)); }
void RemoteResConfig::RemoveGroup(std::string_view name) { RemoveChildren(Children, name); }
std::shared_ptr<PackageGroupInfo> RemoteResConfig::GetGroup(std::string_view name) const { return FindChild(Children, name); }
