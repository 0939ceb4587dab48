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
    for (unsigned op = opcodeBase_; op < 256; ++op) {
        const unsigned adjusted = op - opcodeBase_;
        addressStep_[op] = static_cast<std::uint64_t>(minInstruction_) * (adjusted / lineRange_);
        lineStep_[op] = static_cast<std::int16_t>(lineBase_ + static_cast<int>(adjusted % lineRange_));
    }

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
    bool open = false;
    std::uint32_t sinceMark = 0;
    // Any row but the usual one (below), out of line so that the usual one's code stays small.
    auto otherRow = [&](Row row, std::size_t next) __attribute__((noinline)) {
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
            current.firstNumber = row.number + 1;
            current.begin = next;
            open = false;
        }
    };
    const bool ran = Run(SequenceStart(0), 0, false, [&](const Row& row, std::size_t next) __attribute__((always_inline)) {
        // The usual row: an ordinary one of a sequence whose addresses have only risen, at or
        // above them. It is the sequence's last row in sorted order, and nothing else changes.
        if (row.ordinary && open && current.rising && row.address >= current.high) [[likely]] {
            current.high = row.address;
            current.last.address = row.address;
            current.last.number = row.number;
            current.last.place = row.place;
            current.last.ordinary = true;
            if (++sinceMark == kRowsPerMark) [[unlikely]] {
                marks_.push_back({row, next});
                sinceMark = 0;
            }
        } else {
            otherRow(row, next);
        }
        return true;
    });
    // A table whose last row does not close a sequence is not one a sorted table can answer.
    if (!ran || open) return false;
    // The sorted table ends with a closing row: an ordinary row sorted last is taken as one.
    for (const Sequence& sequence : sequences_)
        if (!lastOfAll_ || lastOfAll_->Before(sequence.last)) lastOfAll_ = sequence.last;
    // By `low`, sequences of one low in program order (the order a stable sort gives): their lows
    // and places sorted, then the sequences moved to their places in place, each once.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(sequences_.size());
    for (std::size_t i = 0; i < sequences_.size(); ++i) order[i] = {sequences_[i].low, static_cast<std::uint32_t>(i)};
    std::sort(order.begin(), order.end());
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i].second == i) continue;
        const Sequence first = sequences_[i];
        std::size_t to = i;
        for (;;) {
            const std::size_t from = order[to].second;
            order[to].second = static_cast<std::uint32_t>(to);
            if (from == i) break;
            sequences_[to] = sequences_[from];
            to = from;
        }
        sequences_[to] = first;
    }
    return true;
}

// The decoder jumps from each kind of opcode's code straight to the next opcode's: which opcode
// follows depends much on which came before, and one shared jump would be guessed wrong far more
// often. GCC would merge those jumps back into one unless told not to.
#if defined(__GNUC__) && !defined(__clang__)
#define QN_OWN_JUMPS [[gnu::optimize("no-gcse", "no-crossjumping")]]
#else
#define QN_OWN_JUMPS
#endif

template <typename OnRow>
QN_OWN_JUMPS bool LineTable::Run(const Mark& from, std::uint64_t firstNumber, bool oneSequence, OnRow&& onRow) const {
    void* handler[256];
    for (unsigned op = 0; op < 256; ++op) {
        if (op >= opcodeBase_) {
            handler[op] = &&special;
            continue;
        }
        switch (op) {
            case 1: handler[op] = &&copy; break;
            case 2: handler[op] = &&advancePc; break;
            case 3: handler[op] = &&advanceLine; break;
            case 4: handler[op] = &&setFile; break;
            case 8: handler[op] = &&constAddPc; break;
            case 0: case 9: handler[op] = &&checked; break;
            default:
                handler[op] = standardLengths_[op - 1] == 0   ? &&nothing
                              : standardLengths_[op - 1] == 1 ? &&skipOne
                                                              : &&checked;
                break;
        }
    }
    const unsigned char* const base = reinterpret_cast<const unsigned char*>(program_.data());
    // Opcodes that start before this have their operands' first two bytes inside the program; the
    // last ones and long operands are read through the bounded reader.
    const unsigned char* const quickEnd = program_.size() > 16 ? base + program_.size() - 16 : base;
    Reader in(program_, from.next);
    if (in.Failed()) return false;
    const unsigned char* p = base + in.At();
    // The registers, each in a variable of its own (a row is made for each call of `onRow`), so
    // that they can stay in machine registers.
    std::uint64_t address = from.row.address, number = firstNumber;
    std::uint32_t file = from.row.place.file;
    // The line wraps as the machine's numbers do on a damaged program's far jumps.
    std::uint64_t line = static_cast<std::uint64_t>(from.row.place.line);
    unsigned op = 0;
    std::uint64_t value = 0;
    auto emit = [&](bool ordinary, std::size_t next) {
        const bool more = onRow(Row{address, number, Place{file, static_cast<int>(line)}, ordinary}, next);
        ++number;
        return more;
    };
    // One opcode through the bounded reader: 1 to go on, 0 to stop, -1 on a malformed program.
    auto checkedStep = [&]() -> int {
        const std::uint8_t o = in.U8();
        if (o >= opcodeBase_) {
            address += addressStep_[o];
            line += static_cast<std::uint64_t>(lineStep_[o]);
            return emit(true, in.At()) ? 1 : 0;
        }
        switch (o) {
            case 0: {  // extended
                const std::uint64_t size = in.Uleb();
                if (in.Failed() || size == 0 || size > in.Left()) return -1;
                const std::size_t end = in.At() + static_cast<std::size_t>(size);
                const std::uint8_t sub = in.U8();
                if (sub == 1) {  // end of sequence
                    in.Skip(end - in.At());
                    if (!emit(false, in.At()) || oneSequence) return 0;
                    address = 0;
                    file = 1;
                    line = 1;
                    return 1;
                }
                if (sub == 2) {  // set address
                    const std::uint64_t width = size - 1;
                    if ((addressSize_ != 0 && width != addressSize_) || (width != 4 && width != 8)) return -1;
                    address = in.Fixed(static_cast<std::size_t>(width));
                } else if (sub == 3) {
                    return -1;  // files defined inside the program: left to the full reader
                }
                in.Skip(end - in.At());
                break;
            }
            case 1:  // copy
                if (!emit(true, in.At())) return 0;
                break;
            case 2: address += static_cast<std::uint64_t>(minInstruction_) * in.Uleb(); break;
            case 3: line += static_cast<std::uint64_t>(in.Sleb()); break;
            case 4: file = static_cast<std::uint32_t>(in.Uleb()); break;
            case 8: address += addressStep_[255]; break;
            case 9: address += in.Fixed(2); break;
            default:  // column, statement, block, prologue, epilogue, isa and unknown ones: operands only
                for (std::uint8_t n = standardLengths_[o - 1]; n > 0; --n) in.Uleb();
                break;
        }
        return in.Failed() ? -1 : 1;
    };
#define QN_NEXT()                     \
    do {                              \
        if (p >= quickEnd) goto tail; \
        op = *p++;                    \
        goto* handler[op];            \
    } while (0)
// An unsigned operand of one or two bytes read in place; a longer one through the reader.
#define QN_OPERAND()                                        \
    do {                                                    \
        value = p[0] & 0x7fu;                               \
        if (p[0] < 0x80) {                                  \
            p += 1;                                         \
        } else if (p[1] < 0x80) {                           \
            value |= static_cast<std::uint64_t>(p[1]) << 7; \
            p += 2;                                         \
        } else {                                            \
            in.Seek(static_cast<std::size_t>(p - base));    \
            value = in.Uleb();                              \
            if (in.Failed()) return false;                  \
            p = base + in.At();                             \
        }                                                   \
    } while (0)
    QN_NEXT();
special:
    address += addressStep_[op];
    line += static_cast<std::uint64_t>(lineStep_[op]);
    if (!emit(true, static_cast<std::size_t>(p - base))) return true;
    QN_NEXT();
copy:
    if (!emit(true, static_cast<std::size_t>(p - base))) return true;
    QN_NEXT();
advancePc:
    QN_OPERAND();
    address += static_cast<std::uint64_t>(minInstruction_) * value;
    QN_NEXT();
advanceLine: {
    const unsigned char* const at = p;
    QN_OPERAND();
    const unsigned bits = static_cast<unsigned>(p - at) * 7;
    if (bits <= 14) {
        // The sign is the top bit read.
        line += static_cast<std::uint64_t>(static_cast<std::int64_t>(value << (64 - bits)) >> (64 - bits));
    } else {
        in.Seek(static_cast<std::size_t>(at - base));
        line += static_cast<std::uint64_t>(in.Sleb());
        p = base + in.At();
    }
    QN_NEXT();
}
setFile:
    QN_OPERAND();
    file = static_cast<std::uint32_t>(value);
    QN_NEXT();
skipOne:
    QN_OPERAND();
    QN_NEXT();
constAddPc:
    address += addressStep_[255];
    QN_NEXT();
nothing:
    QN_NEXT();
checked:
    in.Seek(static_cast<std::size_t>(p - 1 - base));
    if (const int step = checkedStep(); step <= 0) return step == 0;
    p = base + in.At();
    QN_NEXT();
tail:
#undef QN_NEXT
#undef QN_OPERAND
    in.Seek(static_cast<std::size_t>(p - base));
    while (in.Left() > 0)
        if (const int step = checkedStep(); step <= 0) return step == 0;
    return !in.Failed();
}
#undef QN_OWN_JUMPS

// The last row in sorted order at or below `address` of a sequence that spans it.
std::optional<LineTable::Row> LineTable::LastAtOrBelow(const Sequence& sequence, std::uint64_t address) const {
    std::optional<Row> found;
    const Mark start = SequenceStart(sequence.begin);
    const Mark* from = &start;
    std::uint64_t number = sequence.firstNumber;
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
