/*
 * Writes and reads the package record in binary and appends its text form to a string. The
 * multi-bundle kind adds its bundle list after the common fields in binary but before them in
 * text. Each reader takes the fields in the order its writer puts them, so a change on one side
 * needs the same change on the other.
 */
#include "remote_package/package_info.h"

#include "core/failures.h"

void PackageInfo::Serialize(PackageBinaryWriter& writer) const {
    writer.WriteString(Path);
    writer.WriteUInt32(Crc);
    writer.WriteInt32(Size);
    writer.WriteInt32(Priority);
}

void PackageInfo::Serialize(std::string& sb, const std::string& tabStr) const {
    sb += tabStr + "\"Path\":\"" + Path + "\",\n";
    sb += tabStr + "\"Crc\":\"" + std::to_string(Crc) + "\",\n";
    sb += tabStr + "\"Size\":" + std::to_string(Size) + ",\n";
    // The common fields end without a comma, so nothing may follow them in the same object; that
    // is why the bundle list is written ahead of them.
    sb += tabStr + "\"Priority\":" + std::to_string(Priority) + "\n";
}

void PackageInfo::Deseiralize(PackageBinaryReader& reader) {
    reader.ReadString(Path, "Path");
    Crc = reader.ReadUInt32("Crc");
    Size = reader.ReadInt32("Size");
    Priority = reader.ReadInt32("Priority");
}

bool PackageInfo::ContainsAb(std::string_view abPath) const {
    const int n = AbCount();
    for (int i = 0; i < n; ++i)
        if (GetAbPathByIndex(i) == abPath) return true;
    return false;
}

const std::string& MultiABPackageInfo::GetAbPathByIndex(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= AbList.size()) throw core::ArgumentOutOfRangeException("index");
    return AbList[static_cast<std::size_t>(index)];
}

void MultiABPackageInfo::Serialize(PackageBinaryWriter& writer) const {
    PackageInfo::Serialize(writer);
    // 65535 bundles still fit the 16-bit count; with 65536 the cast below would write 0 while the
    // paths still followed, and a reader would lose its place.
    if (AbList.size() > 0xFFFF)
        throw core::InvalidOperationException("The package \"" + Path + "\" holds " + std::to_string(AbList.size()) +
                                              " bundles; a package record holds at most 65535");
    writer.WriteUInt16(static_cast<uint16_t>(AbList.size()));
    for (const std::string& ab : AbList) writer.WriteString(ab);
}

void MultiABPackageInfo::Serialize(std::string& sb, const std::string& tabStr) const {
    sb += tabStr + "\"AbList\":[\n";
    for (std::size_t i = 0; i < AbList.size(); ++i) {
        sb += tabStr + "\t\"" + AbList[i] + "\"";
        if (i + 1 < AbList.size()) sb += ',';
        sb += '\n';
    }
    sb += tabStr + "],\n";
    PackageInfo::Serialize(sb, tabStr);
}

void MultiABPackageInfo::Deseiralize(PackageBinaryReader& reader) {
    PackageInfo::Deseiralize(reader);
    const uint16_t count = reader.ReadUInt16("bundle count");
    reader.CheckCount(count, 1, "bundle count");
    AbList.clear();
    AbList.resize(count);
    for (std::string& ab : AbList) reader.ReadString(ab, "bundle path");
}
