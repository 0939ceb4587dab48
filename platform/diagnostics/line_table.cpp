#include "platform/diagnostics/line_table.h"

#include <gelf.h>

#include <algorithm>
#include <cstring>

#include "platform/diagnostics/bounded_bytes.h"

namespace diag {

namespace {

using Reader = BoundedBytes;

// A string of another section at `offset`, up to its terminating zero.
bool StringAt(std::string_view section, std::uint64_t offset, std::string_view& out) {
    if (offset >= section.size()) return false;
    const std::size_t end = section.find('\0', static_cast<std::size_t>(offset));
    if (end == std::string_view::npos) return false;
    out = section.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
    return true;
}

constexpr std::uint64_t kFormBlock = 0x09, kFormData1 = 0x0b, kFormData2 = 0x05, kFormData4 = 0x06,
                        kFormData8 = 0x07, kFormData16 = 0x1e, kFormString = 0x08, kFormStrp = 0x0e,
                        kFormLineStrp = 0x1f, kFormUdata = 0x0f, kFormSdata = 0x0d;
constexpr std::uint64_t kContentPath = 1, kContentDirectory = 2;

// One entry of a DWARF 5 directory or file table: its path and directory index.
bool ReadEntry(Reader& in, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& format,
               const LineSections& sections, std::size_t offsetSize, std::string_view& path, std::uint64_t& dir) {
    for (const auto& [content, form] : format) {
        std::uint64_t number = 0;
        std::string_view text;
        bool isText = false;
        switch (form) {
            case kFormString: text = in.CString(); isText = true; break;
            case kFormLineStrp:
            case kFormStrp:
                if (!StringAt(form == kFormLineStrp ? sections.lineStr : sections.str, in.Fixed(offsetSize), text) &&
                    !in.Failed())
                    return false;
                isText = true;
                break;
            case kFormUdata: number = in.Uleb(); break;
            case kFormSdata: number = static_cast<std::uint64_t>(in.Sleb()); break;
            case kFormData1: number = in.Fixed(1); break;
            case kFormData2: number = in.Fixed(2); break;
            case kFormData4: number = in.Fixed(4); break;
            case kFormData8: number = in.Fixed(8); break;
            case kFormData16: in.Skip(16); break;
            case kFormBlock: in.Skip(in.Uleb()); break;
            default: return false;  // a form these tables do not use
        }
        if (in.Failed()) return false;
        if (content == kContentPath) {
            if (!isText) return false;
            path = text;
        } else if (content == kContentDirectory) {
            if (isText) return false;
            dir = number;
        }
    }
    return true;
}

std::string Joined(std::string_view dir, bool haveDir, std::string_view name) {
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string joined;
    if (haveDir) {
        joined.reserve(dir.size() + 1 + name.size());
        joined.append(dir).push_back('/');
    }
    joined.append(name);
    return joined;
}

}  // namespace

void ReadSections(Elf* elf, std::initializer_list<std::pair<std::string_view, std::string_view*>> wanted) {
    size_t names = 0;
    if (!elf || elf_getshdrstrndx(elf, &names) != 0) return;
    for (Elf_Scn* scn = nullptr; (scn = elf_nextscn(elf, scn)) != nullptr;) {
        GElf_Shdr header;
        if (!gelf_getshdr(scn, &header)) continue;
        const char* name = elf_strptr(elf, names, header.sh_name);
        if (!name) continue;
        std::string_view* slot = nullptr;
        for (const auto& [wantedName, wantedSlot] : wanted)
            if (wantedName == name) slot = wantedSlot;
        if (!slot || header.sh_type == SHT_NOBITS) continue;
        if ((header.sh_flags & SHF_COMPRESSED) != 0 && elf_compress(scn, 0, 0) < 0) continue;
        if (Elf_Data* data = elf_getdata(scn, nullptr); data && data->d_buf)
            *slot = std::string_view(static_cast<const char*>(data->d_buf), data->d_size);
    }
}

LineSections ReadLineSections(Elf* elf) {
    LineSections out;
    ReadSections(elf, {{".debug_line", &out.line}, {".debug_line_str", &out.lineStr}, {".debug_str", &out.str}});
    return out;
}

bool LineTable::Read(const LineSections& sections, std::uint64_t offset, std::string_view compDir) {
    *this = LineTable();
    if (Parse(sections, offset, compDir)) return true;
    *this = LineTable();  // nothing of a refused program is answered from
    return false;
}

bool LineTable::Parse(const LineSections& sections, std::uint64_t offset, std::string_view compDir) {
    if (offset >= sections.line.size()) return false;
    Reader in(sections.line, static_cast<std::size_t>(offset));
    std::size_t offsetSize = 4;
    std::uint64_t length = in.Fixed(4);
    if (length == 0xffffffffu) {
        offsetSize = 8;
        length = in.Fixed(8);
    } else if (length >= 0xfffffff0u) {
        return false;
    }
    if (in.Failed() || length > in.Left()) return false;
    const std::size_t unitEnd = in.At() + static_cast<std::size_t>(length);
    const std::string_view unit = sections.line.substr(0, unitEnd);
    in = Reader(unit, in.At());
    const std::uint64_t version = in.Fixed(2);
    if (version < 2 || version > 5) return false;
    if (version >= 5) {
        addressSize_ = in.U8();
        if (in.U8() != 0) return false;  // segment selectors
    }
    const std::uint64_t headerLength = in.Fixed(offsetSize);
    if (in.Failed() || headerLength > in.Left()) return false;
    const std::size_t programStart = in.At() + static_cast<std::size_t>(headerLength);
    minInstruction_ = in.U8();
    if (version >= 4 && in.U8() != 1) return false;  // several operations an instruction
    in.U8();  // whether rows start as statements: not needed for places
    lineBase_ = static_cast<std::int8_t>(in.U8());
    lineRange_ = in.U8();
    opcodeBase_ = in.U8();
    if (in.Failed() || lineRange_ == 0 || opcodeBase_ == 0) return false;
    standardLengths_.resize(opcodeBase_ - 1u);
    for (std::uint8_t& n : standardLengths_) n = in.U8();
    if (in.Failed()) return false;

    std::vector<std::string_view> dirs;
    std::vector<bool> known;  // whether a directory has a name (the unit's folder may be missing)
    if (version < 5) {
        dirs.push_back(compDir);
        known.push_back(!compDir.empty());
        for (std::string_view dir; !(dir = in.CString()).empty();) {
            dirs.push_back(dir);
            known.push_back(true);
        }
        files_.emplace_back("???");  // file numbers start at 1
        for (std::string_view name; !(name = in.CString()).empty();) {
            const std::uint64_t dir = in.Uleb();
            in.Uleb();  // modification time
            in.Uleb();  // length
            if (in.Failed() || dir >= dirs.size()) return false;
            files_.push_back(Joined(dirs[dir], known[dir], name));
        }
    } else {
        for (int table = 0; table < 2; ++table) {
            std::vector<std::pair<std::uint64_t, std::uint64_t>> format(in.U8());
            for (auto& [content, form] : format) {
                content = in.Uleb();
                form = in.Uleb();
            }
            const std::uint64_t count = in.Uleb();
            if (in.Failed() || count > in.Left()) return false;
            for (std::uint64_t i = 0; i < count; ++i) {
                std::string_view path;
                std::uint64_t dir = 0;
                if (!ReadEntry(in, format, sections, offsetSize, path, dir)) return false;
                if (table == 0) {
                    dirs.push_back(path);
                    known.push_back(true);
                } else {
                    if (dir >= dirs.size()) return false;
                    files_.push_back(Joined(dirs[dir], known[dir], path));
                }
            }
        }
    }
    if (in.Failed() || in.At() > programStart) return false;
    if (version < 5) addressSize_ = 0;  // not in the header: taken from each address operand
    program_ = unit.substr(programStart);

    // One pass: where each sequence starts, its address span, its last row in sorted order and a
    // resume point every few rows (a look-up replays at most that many rows of a sequence).
    constexpr std::uint32_t kRowsPerMark = 128;
    // Room for the sequences and resume points of a usual program (a few hundred bytes a sequence,
    // a few bytes a row), so that the lists are not copied as they grow; more grow them.
    sequences_.reserve(program_.size() / 256 + 1);
    marks_.reserve(program_.size() / (4 * kRowsPerMark) + 1);
    Sequence current;
    current.start.row.place.file = 1;
    current.start.row.place.line = 1;
    bool open = false;
    std::uint32_t sinceMark = 0;
    const bool ran = Run(current.start, 0, false, [&](const Row& row, std::size_t next) {
        // The usual row: an ordinary one of a sequence whose addresses have only risen, at or
        // above them. It is the sequence's last row in sorted order, and nothing else changes.
        if (open && row.ordinary && current.rising && row.address >= current.high) {
            current.high = row.address;
            // Field by field: the row was just written so, and a copy of it whole would wait for
            // those writes to reach memory.
            current.last.address = row.address;
            current.last.number = row.number;
            current.last.place = row.place;
            current.last.ordinary = true;
            if (++sinceMark == kRowsPerMark) {
                marks_.push_back({row, next});
                sinceMark = 0;
            }
            return true;
        }
        if (!open) {
            current.low = current.high = row.address;
            current.last = row;
            current.firstMark = static_cast<std::uint32_t>(marks_.size());
            open = true;
            sinceMark = 0;
        }
        if (row.address < current.high) current.rising = false;
        current.low = std::min(current.low, row.address);
        current.high = std::max(current.high, row.address);
        if (current.last.Before(row)) current.last = row;
        if (row.ordinary && ++sinceMark == kRowsPerMark) {
            marks_.push_back({row, next});
            sinceMark = 0;
        }
        if (!row.ordinary) {
            // A row of no length before the closing row, at its address, holds no address: the
            // sequence answers at its end with the closing row (no line), where the fully sorted
            // table would give that row.
            if (current.last.address == row.address) current.last = row;
            current.marks = current.rising ? static_cast<std::uint32_t>(marks_.size()) - current.firstMark : 0;
            if (!current.rising) marks_.resize(current.firstMark);
            sequences_.push_back(current);
            current = Sequence();
            current.start.row.number = row.number + 1;
            current.start.row.place.file = 1;
            current.start.row.place.line = 1;
            current.start.next = next;
            open = false;
        }
        return true;
    });
    // A table whose last row does not close a sequence is not one a sorted table can answer.
    if (!ran || open) return false;
    // The sorted table ends with a closing row: an ordinary row sorted last is taken as one.
    for (const Sequence& sequence : sequences_)
        if (!lastOfAll_ || lastOfAll_->Before(sequence.last)) lastOfAll_ = sequence.last;
    // By `low`, sequences of one low in program order (where each starts): the order a stable sort
    // gives, in place, without the copy of the list such a sort makes.
    std::sort(sequences_.begin(), sequences_.end(), [](const Sequence& a, const Sequence& b) {
        return a.low != b.low ? a.low < b.low : a.start.next < b.start.next;
    });
    return true;
}

template <typename OnRow>
bool LineTable::Run(const Mark& from, std::uint64_t firstNumber, bool oneSequence, OnRow&& onRow) const {
    Reader in(program_, from.next);
    Row row = from.row;
    row.number = firstNumber;
    std::int64_t line = from.row.place.line;
    auto emit = [&](bool ordinary, std::size_t next) {
        row.ordinary = ordinary;
        row.place.line = static_cast<int>(line);
        const bool more = onRow(static_cast<const Row&>(row), next);
        ++row.number;
        return more;
    };
    while (in.Left() > 0) {
        const std::uint8_t op = in.U8();
        if (op >= opcodeBase_) {
            const unsigned adjusted = op - opcodeBase_;
            row.address += static_cast<std::uint64_t>(minInstruction_) * (adjusted / lineRange_);
            line += lineBase_ + static_cast<int>(adjusted % lineRange_);
            if (!emit(true, in.At())) return true;
            continue;
        }
        switch (op) {
            case 0: {  // extended
                const std::uint64_t size = in.Uleb();
                if (in.Failed() || size == 0 || size > in.Left()) return false;
                const std::size_t end = in.At() + static_cast<std::size_t>(size);
                const std::uint8_t sub = in.U8();
                if (sub == 1) {  // end of sequence
                    in.Skip(end - in.At());
                    if (!emit(false, in.At()) || oneSequence) return true;
                    row.address = 0;
                    row.place.file = 1;
                    line = 1;
                    continue;
                }
                if (sub == 2) {  // set address
                    const std::uint64_t width = size - 1;
                    if ((addressSize_ != 0 && width != addressSize_) || (width != 4 && width != 8)) return false;
                    row.address = in.Fixed(static_cast<std::size_t>(width));
                } else if (sub == 3) {
                    return false;  // files defined inside the program: left to the full reader
                }
                in.Skip(end - in.At());
                break;
            }
            case 1:  // copy
                if (!emit(true, in.At())) return true;
                break;
            case 2: row.address += static_cast<std::uint64_t>(minInstruction_) * in.Uleb(); break;
            case 3: line += in.Sleb(); break;
            case 4: row.place.file = static_cast<std::uint32_t>(in.Uleb()); break;
            case 8: row.address += static_cast<std::uint64_t>(minInstruction_) * ((255u - opcodeBase_) / lineRange_); break;
            case 9: row.address += in.Fixed(2); break;
            default:  // column, statement, block, prologue, epilogue, isa and unknown ones: operands only
                for (std::uint8_t n = standardLengths_[op - 1]; n > 0; --n) in.Uleb();
                break;
        }
        if (in.Failed()) return false;
    }
    return !in.Failed();
}

// The last row in sorted order at or below `address` of a sequence that spans it.
std::optional<LineTable::Row> LineTable::LastAtOrBelow(const Sequence& sequence, std::uint64_t address) const {
    std::optional<Row> found;
    const Mark* from = &sequence.start;
    std::uint64_t number = sequence.start.row.number;
    if (sequence.rising && sequence.marks > 0) {
        const Mark* first = marks_.data() + sequence.firstMark;
        const Mark* end = first + sequence.marks;
        const Mark* after = std::upper_bound(first, end, address,
                                             [](std::uint64_t a, const Mark& m) { return a < m.row.address; });
        if (after != first) {
            from = after - 1;
            found = from->row;
            number = from->row.number + 1;
        }
    }
    Run(*from, number, true, [&](const Row& row, std::size_t) {
        if (row.address > address) return !sequence.rising;  // in a rising sequence, nothing later fits
        if (!found || found->Before(row)) found = row;
        return true;
    });
    return found;
}

std::optional<LineTable::Place> LineTable::Find(std::uint64_t address) const {
    std::optional<Row> best;
    const auto past = std::upper_bound(sequences_.begin(), sequences_.end(), address,
                                       [](std::uint64_t a, const Sequence& s) { return a < s.low; });
    for (auto s = sequences_.begin(); s != past; ++s) {
        // A sequence wholly at or below the address gives its last row; one that spans it, its
        // last row at or below it.
        std::optional<Row> candidate = s->high <= address ? std::optional<Row>(s->last) : LastAtOrBelow(*s, address);
        if (candidate && (!best || best->Before(*candidate))) best = candidate;
    }
    if (!best || !best->ordinary || best->number == lastOfAll_->number) return std::nullopt;
    return best->place;
}

}  // namespace diag
