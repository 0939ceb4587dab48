#include "platform/diagnostics/partial_debug_file.h"

#include "platform/diagnostics/unit_functions.h"
#include "platform/diagnostics/unit_ranges.h"

#include <elf.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace diag {

namespace {

// The file's bytes, mapped read-only for the life of the object.
class MappedFile {
public:
    explicit MappedFile(int fd) {
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_size <= 0) return;
        void* at = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) return;
        bytes_ = std::string_view(static_cast<const char*>(at), static_cast<size_t>(st.st_size));
    }
    ~MappedFile() {
        if (!bytes_.empty()) munmap(const_cast<char*>(bytes_.data()), bytes_.size());
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view Bytes() const { return bytes_; }

private:
    std::string_view bytes_;
};

// A zlib-compressed section's expanded bytes, produced as far as they are asked for.
class Expander {
public:
    // `section`: the section's bytes, starting with its compression header.
    bool Open(std::string_view section) {
        if (section.size() < sizeof(Elf64_Chdr)) return false;
        Elf64_Chdr header;
        std::memcpy(&header, section.data(), sizeof header);
        if (header.ch_type != ELFCOMPRESS_ZLIB) return false;
        size_ = header.ch_size;
        align_ = header.ch_addralign;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(section.data() + sizeof header));
        stream_.avail_in = static_cast<uInt>(section.size() - sizeof header);
        open_ = inflateInit(&stream_) == Z_OK;
        return open_;
    }
    ~Expander() {
        if (open_) inflateEnd(&stream_);
    }
    // Expands up to `end` bytes (or the whole section); false when the stream is damaged.
    bool ExpandTo(std::uint64_t end) {
        if (end > size_) end = size_;
        while (out_.size() < end && !done_) {
            const size_t had = out_.size();
            // The output grows with what the stream gives (doubling from 64 KiB), never to a size
            // the header claims up front: a damaged header can claim any size.
            const size_t want = std::min<std::uint64_t>(end, had + std::max<std::uint64_t>(64u << 10, had));
            out_.resize(want);
            stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + had);
            stream_.avail_out = static_cast<uInt>(want - had);
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            out_.resize(want - stream_.avail_out);
            if (rc == Z_STREAM_END) done_ = true;
            else if (rc != Z_OK) return false;
            if (out_.size() == had && stream_.avail_in == 0) return false;  // cut short
        }
        return out_.size() >= end;
    }
    const std::string& Out() const { return out_; }
    std::uint64_t Size() const { return size_; }
    std::uint64_t Align() const { return align_; }

private:
    z_stream stream_{};
    bool open_ = false, done_ = false;
    std::uint64_t size_ = 0, align_ = 1;
    std::string out_;
};

// The end of the unit whose header starts at `at` in `info`, or none when it is cut short there.
std::optional<std::uint64_t> UnitEnd(const std::string& info, std::uint64_t at) {
    if (at > info.size() || info.size() - at < 4) return std::nullopt;
    std::uint32_t length32 = 0;
    std::memcpy(&length32, info.data() + at, 4);
    if (length32 < 0xfffffff0u) return at + 4 + length32;
    if (length32 != 0xffffffffu || info.size() - at < 12) return std::nullopt;
    std::uint64_t length = 0;
    std::memcpy(&length, info.data() + at + 4, 8);
    if (length > ~std::uint64_t{0} - at - 12) return std::nullopt;
    return at + 12 + length;
}

// The build id a note section holds (its GNU build-id note), or empty.
std::string_view BuildIdOf(std::string_view notes) {
    size_t at = 0;
    while (notes.size() - at >= 12) {
        std::uint32_t nameSize = 0, descSize = 0, type = 0;
        std::memcpy(&nameSize, notes.data() + at, 4);
        std::memcpy(&descSize, notes.data() + at + 4, 4);
        std::memcpy(&type, notes.data() + at + 8, 4);
        at += 12;
        const size_t name = (static_cast<size_t>(nameSize) + 3) / 4 * 4, desc = (static_cast<size_t>(descSize) + 3) / 4 * 4;
        if (name > notes.size() - at || desc > notes.size() - at - name) return {};
        if (type == NT_GNU_BUILD_ID && nameSize == 4 && std::memcmp(notes.data() + at, "GNU", 4) == 0)
            return notes.substr(at + name, descSize);
        at += name + desc;
    }
    return {};
}

// The parts of a file of `size` bytes to copy: all but the bytes of the sections `gone(i)` gives
// a header for, though the ELF header and the program and section header tables are kept
// whatever sections claim them. In order, none empty or overlapping.
template <typename Gone>
std::vector<std::pair<std::uint64_t, std::uint64_t>> KeptRanges(std::uint64_t size, const Elf64_Ehdr& elf, Gone&& gone) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> holes;
    for (size_t i = 1; i < elf.e_shnum; ++i)
        if (const std::optional<Elf64_Shdr> s = gone(i); s && s->sh_offset < size)
            holes.emplace_back(s->sh_offset, s->sh_offset + std::min<std::uint64_t>(s->sh_size, size - s->sh_offset));
    std::sort(holes.begin(), holes.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> kept;
    std::uint64_t at = 0;
    for (const auto& [from, to] : holes) {
        if (from > at) kept.emplace_back(at, from);
        at = std::max(at, to);
    }
    if (at < size) kept.emplace_back(at, size);
    // The headers, wherever they lie (a damaged file's sections may claim them).
    const std::uint64_t tables[][2] = {{0, sizeof(Elf64_Ehdr)},
                                       {elf.e_phoff, std::uint64_t{elf.e_phnum} * elf.e_phentsize},
                                       {elf.e_shoff, std::uint64_t{elf.e_shnum} * elf.e_shentsize}};
    for (const auto& [from, length] : tables)
        if (from < size && length > 0) kept.emplace_back(from, from + std::min(length, size - from));
    std::sort(kept.begin(), kept.end());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> merged;
    for (const auto& range : kept) {
        if (!merged.empty() && range.first <= merged.back().second) merged.back().second = std::max(merged.back().second, range.second);
        else merged.push_back(range);
    }
    return merged;
}

bool WriteAllAt(int fd, const char* bytes, size_t size, off_t at) {
    for (size_t written = 0; written < size;) {
        const ssize_t n = pwrite(fd, bytes + written, size - written, at + static_cast<off_t>(written));
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// The offset of the abbreviation table the unit whose header starts at `at` reads, or none.
std::optional<std::uint64_t> AbbrevOffsetOf(const std::string& info, std::uint64_t at) {
    if (at > info.size() || info.size() - at < 4) return std::nullopt;
    std::uint32_t length32 = 0;
    std::memcpy(&length32, info.data() + at, 4);
    std::size_t offsetSize = 4, p = static_cast<std::size_t>(at) + 4;
    if (length32 == 0xffffffffu) offsetSize = 8, p += 8;
    else if (length32 >= 0xfffffff0u) return std::nullopt;
    if (info.size() < p + 2) return std::nullopt;
    std::uint16_t version = 0;
    std::memcpy(&version, info.data() + p, 2);
    p += 2;
    if (version == 5) p += 2;  // unit type, address size
    else if (version < 2 || version > 4) return std::nullopt;
    if (info.size() < p + offsetSize) return std::nullopt;
    std::uint64_t offset = 0;
    std::memcpy(&offset, info.data() + p, offsetSize);
    return offset;
}

// The end of the abbreviation table at `offset` of a compressed section, expanding as far as it
// reaches; none when the section ends first or is damaged.
std::optional<std::uint64_t> AbbrevTableEndIn(Expander& section, std::uint64_t offset) {
    for (std::uint64_t want = offset + 4096;; want = want * 2) {
        const bool whole = want >= section.Size();
        if (!section.ExpandTo(want)) return std::nullopt;
        if (const auto end = AbbrevTableEnd(section.Out(), offset)) return end;
        if (whole) return std::nullopt;
    }
}

// The end of the line program at `offset` of a compressed section, expanded to there; none when
// the section ends first or is damaged.
std::optional<std::uint64_t> LineProgramEndIn(Expander& section, std::uint64_t offset) {
    if (!section.ExpandTo(offset + 12)) return std::nullopt;
    const auto end = UnitEnd(section.Out(), offset);  // a line program starts with a length, as a unit does
    if (!end || *end > section.Size() || !section.ExpandTo(*end)) return std::nullopt;
    return end;
}

}  // namespace

PartialDebugFile MakePartialDebugFile(int fd, std::uint64_t address, std::uint64_t infoFrom, std::string_view buildId) {
    PartialDebugFile none;
    const MappedFile file(fd);
    const std::string_view bytes = file.Bytes();
    if (bytes.size() < sizeof(Elf64_Ehdr)) return none;
    Elf64_Ehdr elf;
    std::memcpy(&elf, bytes.data(), sizeof elf);
    if (std::memcmp(elf.e_ident, ELFMAG, SELFMAG) != 0 || elf.e_ident[EI_CLASS] != ELFCLASS64 ||
        elf.e_ident[EI_DATA] != ELFDATA2LSB || elf.e_shentsize != sizeof(Elf64_Shdr) || elf.e_shnum == 0 ||
        elf.e_shstrndx == SHN_UNDEF || elf.e_shstrndx >= elf.e_shnum)
        return none;
    if (elf.e_shoff > bytes.size() || (bytes.size() - elf.e_shoff) / sizeof(Elf64_Shdr) < elf.e_shnum) return none;
    auto sectionAt = [&](size_t i) {
        Elf64_Shdr s;
        std::memcpy(&s, bytes.data() + elf.e_shoff + i * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    auto contents = [&](const Elf64_Shdr& s) -> std::optional<std::string_view> {
        if (s.sh_type == SHT_NOBITS || s.sh_offset > bytes.size() || s.sh_size > bytes.size() - s.sh_offset)
            return std::nullopt;
        return bytes.substr(s.sh_offset, s.sh_size);
    };
    const auto names = contents(sectionAt(elf.e_shstrndx));
    if (!names) return none;
    auto nameOf = [&](const Elf64_Shdr& s) -> std::string_view {
        if (s.sh_name >= names->size()) return {};
        const std::string_view rest = names->substr(s.sh_name);
        return rest.substr(0, rest.find('\0'));
    };
    size_t info = 0, ranges = 0, abbrevIndex = 0, lineIndex = 0;
    // The location lists are left out of the copy (no trace reads them).
    auto dropped = [&](const Elf64_Shdr& s) {
        const std::string_view name = nameOf(s);
        return name == ".debug_loclists" || name == ".debug_loc";
    };
    bool idMatches = buildId.empty();
    for (size_t i = 1; i < elf.e_shnum; ++i) {
        const Elf64_Shdr s = sectionAt(i);
        const std::string_view name = nameOf(s);
        if (name == ".debug_info") info = i;
        else if (name == ".debug_aranges") ranges = i;
        else if (name == ".debug_abbrev") abbrevIndex = i;
        else if (name == ".debug_line") lineIndex = i;
        else if (s.sh_type == SHT_NOTE && !idMatches)
            if (const auto notes = contents(s)) idMatches = BuildIdOf(*notes) == buildId;
    }
    if (info == 0 || !idMatches) return none;
    const Elf64_Shdr infoHeader = sectionAt(info);
    const auto infoBytes = contents(infoHeader);
    if (!infoBytes || (infoHeader.sh_flags & SHF_COMPRESSED) == 0) return none;
    Expander expanded;
    if (!expanded.Open(*infoBytes)) return none;

    // The unit of the address, from the range table (expanded whole when compressed: it is small).
    std::uint64_t need = infoFrom;
    if (ranges != 0) {
        const Elf64_Shdr rangesHeader = sectionAt(ranges);
        if (const auto table = contents(rangesHeader)) {
            std::optional<std::uint64_t> unit;
            if ((rangesHeader.sh_flags & SHF_COMPRESSED) == 0) {
                UnitRanges index;
                if (index.Read(*table)) unit = index.UnitAt(address);
            } else {
                Expander whole;
                UnitRanges index;
                if (whole.Open(*table) && whole.ExpandTo(whole.Size()) && index.Read(whole.Out()))
                    unit = index.UnitAt(address);
            }
            if (unit && *unit + 1 > need) need = *unit + 1;
        }
    }
    // Every unit that starts below `need`, whole.
    std::uint64_t end = 0;
    while (end < need || end == 0) {
        if (!expanded.ExpandTo(end + 12)) return none;
        const auto next = UnitEnd(expanded.Out(), end);
        if (!next || *next <= end) return none;
        end = *next;
        if (end >= expanded.Size()) return none;  // all of it: nothing saved
    }
    if (!expanded.ExpandTo(end)) return none;
    // The abbreviation tables and line programs of those units: of a compressed section, only
    // the part up to the end of the last of them is expanded (the units come first in both, as
    // they are linked in one order). A section whose part cannot be told stays as it is.
    struct Part {
        size_t index = 0;
        Expander bytes;
        std::uint64_t end = 0;  // 0: the section stays as it is
    };
    Part abbrevPart, linePart;
    auto compressedSection = [&](size_t index, Part& part) {
        if (index == 0) return false;
        const Elf64_Shdr header = sectionAt(index);
        const auto raw = contents(header);
        part.index = index;
        return raw && (header.sh_flags & SHF_COMPRESSED) != 0 && part.bytes.Open(*raw);
    };
    std::vector<std::uint64_t> unitStarts;
    for (std::uint64_t at = 0; at < end;) {
        unitStarts.push_back(at);
        at = *UnitEnd(expanded.Out(), at);  // read above, whole
    }
    if (compressedSection(abbrevIndex, abbrevPart)) {
        std::uint64_t reach = 0;
        bool known = true;
        for (const std::uint64_t unit : unitStarts) {
            const auto offset = AbbrevOffsetOf(expanded.Out(), unit);
            const auto tableEnd = offset ? AbbrevTableEndIn(abbrevPart.bytes, *offset) : std::nullopt;
            if (!tableEnd) {
                known = false;
                break;
            }
            reach = std::max(reach, *tableEnd);
        }
        if (known && reach < abbrevPart.bytes.Size()) abbrevPart.end = reach;
    }
    if (compressedSection(lineIndex, linePart)) {
        std::string_view abbrevBytes;
        if (abbrevPart.end != 0) abbrevBytes = abbrevPart.bytes.Out();
        else if (abbrevIndex != 0 && (sectionAt(abbrevIndex).sh_flags & SHF_COMPRESSED) == 0)
            abbrevBytes = contents(sectionAt(abbrevIndex)).value_or(std::string_view());
        std::uint64_t reach = 0;
        bool known = !abbrevBytes.empty();
        for (const std::uint64_t unit : unitStarts) {
            if (!known) break;
            const auto offset = UnitLineOffset({expanded.Out(), abbrevBytes}, unit);
            const auto programEnd = offset ? LineProgramEndIn(linePart.bytes, *offset) : std::nullopt;
            if (!programEnd) known = false;
            else reach = std::max(reach, *programEnd);
        }
        if (known && reach < linePart.bytes.Size()) linePart.end = reach;
    }

    // The copy: the file's bytes, then the expanded part of .debug_info, aligned as the section asks.
    // The bytes of the sections replaced or dropped below are left a hole (no header points at
    // them any more; a hole costs the memory file nothing), but for the file's headers.
    const int out = memfd_create("debug-info", MFD_CLOEXEC);
    if (out < 0) return none;
    auto fail = [&] {
        close(out);
        return none;
    };
    if (ftruncate(out, static_cast<off_t>(bytes.size())) != 0) return fail();
    for (const auto& [from, to] : KeptRanges(bytes.size(), elf, [&](size_t i) {
             const Elf64_Shdr s = sectionAt(i);
             const bool gone = i == info || (i == abbrevPart.index && abbrevPart.end != 0) ||
                               (i == linePart.index && linePart.end != 0) || dropped(s);
             return gone && s.sh_type != SHT_NOBITS ? std::optional<Elf64_Shdr>(s) : std::nullopt;
         })) {
        for (off_t at = static_cast<off_t>(from); at < static_cast<off_t>(to);) {
            if (lseek(out, at, SEEK_SET) != at) return fail();
            if (sendfile(out, fd, &at, static_cast<size_t>(to - static_cast<std::uint64_t>(at))) <= 0) return fail();
        }
    }
    const std::uint64_t align = expanded.Align() > 0 && expanded.Align() <= 4096 ? expanded.Align() : 8;
    Elf64_Shdr patched = infoHeader;
    patched.sh_offset = (bytes.size() + align - 1) / align * align;
    patched.sh_size = end;
    patched.sh_flags &= ~static_cast<Elf64_Xword>(SHF_COMPRESSED);
    patched.sh_addralign = align;
    if (!WriteAllAt(out, expanded.Out().data(), static_cast<size_t>(end), static_cast<off_t>(patched.sh_offset)) ||
        !WriteAllAt(out, reinterpret_cast<const char*>(&patched), sizeof patched,
                    static_cast<off_t>(elf.e_shoff + info * sizeof(Elf64_Shdr))))
        return fail();
    // The expanded parts of the other sections, one after the other.
    std::uint64_t fileEnd = patched.sh_offset + end;
    for (const Part* part : {&abbrevPart, &linePart}) {
        if (part->end == 0) continue;
        const Elf64_Shdr original = sectionAt(part->index);
        const std::uint64_t partAlign =
            part->bytes.Align() > 0 && part->bytes.Align() <= 4096 ? part->bytes.Align() : 8;
        Elf64_Shdr moved = original;
        moved.sh_offset = (fileEnd + partAlign - 1) / partAlign * partAlign;
        moved.sh_size = part->end;
        moved.sh_flags &= ~static_cast<Elf64_Xword>(SHF_COMPRESSED);
        moved.sh_addralign = partAlign;
        if (!WriteAllAt(out, part->bytes.Out().data(), static_cast<size_t>(part->end),
                        static_cast<off_t>(moved.sh_offset)) ||
            !WriteAllAt(out, reinterpret_cast<const char*>(&moved), sizeof moved,
                        static_cast<off_t>(elf.e_shoff + part->index * sizeof(Elf64_Shdr))))
            return fail();
        fileEnd = moved.sh_offset + part->end;
    }
    for (size_t i = 1; i < elf.e_shnum; ++i) {
        Elf64_Shdr s = sectionAt(i);
        if (!dropped(s)) continue;
        s.sh_type = SHT_NOBITS;  // readers skip sections without bytes
        s.sh_flags &= ~static_cast<Elf64_Xword>(SHF_COMPRESSED);
        s.sh_size = 0;
        if (!WriteAllAt(out, reinterpret_cast<const char*>(&s), sizeof s,
                        static_cast<off_t>(elf.e_shoff + i * sizeof(Elf64_Shdr))))
            return fail();
    }
    if (lseek(out, 0, SEEK_SET) != 0) return fail();
    return {out, end};
}

}  // namespace diag
