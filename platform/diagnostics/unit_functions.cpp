#include "platform/diagnostics/unit_functions.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "platform/diagnostics/bounded_bytes.h"
#include "platform/diagnostics/line_table.h"

namespace diag {

// Names of their own: this file shares a unity unit with the other debug readers.
namespace entries {
namespace {

constexpr std::uint64_t kTagCompileUnit = 0x11, kTagPartialUnit = 0x3c, kTagSubprogram = 0x2e,
                        kTagNamespace = 0x39;
constexpr std::uint64_t kAtSibling = 0x01, kAtLowPc = 0x11, kAtHighPc = 0x12, kAtRanges = 0x55, kAtStmtList = 0x10;
constexpr std::uint64_t kFormAddr = 0x01, kFormData2 = 0x05, kFormData4 = 0x06, kFormData8 = 0x07,
                        kFormData1 = 0x0b, kFormUdata = 0x0f, kFormRef1 = 0x11, kFormRef2 = 0x12,
                        kFormRef4 = 0x13, kFormRef8 = 0x14, kFormRefUdata = 0x15, kFormImplicitConst = 0x21,
                        kFormSecOffset = 0x17;
constexpr int kVariable = -1, kUnknown = -2;
// The bytes of a unit an entry of the levels read takes, at least, in the units of the usual make
// (about a hundred and more in the framework's units: the levels hold declarations, and the
// functions' and types' insides lie between them).
constexpr std::size_t kBytesPerLevelEntry = 32;
// How far ahead of the entry being read the walk asks for the unit's bytes. Each step to a sibling
// lands on bytes not read yet, and waiting for each in turn was most of a walk's time; the steps
// only go forward, so the bytes a little ahead are asked for before they are reached (a page
// ahead did as well as more). They are asked for in runs reaching kAheadMore further, so that most
// entries pass with one comparison.
constexpr std::size_t kAhead = 4096, kAheadMore = 1024;

// The size in an entry of an attribute of `form`: kVariable when it is read from the entry (a
// LEB128 number, a string, a block), kUnknown for a form this reader does not handle.
int FormSize(std::uint64_t form, unsigned addressSize, unsigned offsetSize, unsigned version) {
    switch (form) {
        case 0x01: return static_cast<int>(addressSize);                           // addr
        case 0x0b: case 0x11: case 0x0c: case 0x25: case 0x29: return 1;           // data1 ref1 flag strx1 addrx1
        case 0x05: case 0x12: case 0x26: case 0x2a: return 2;                      // data2 ref2 strx2 addrx2
        case 0x27: case 0x2b: return 3;                                            // strx3 addrx3
        case 0x06: case 0x13: case 0x1c: case 0x28: case 0x2c: return 4;           // data4 ref4 ref_sup4 strx4 addrx4
        case 0x07: case 0x14: case 0x20: case 0x24: return 8;                      // data8 ref8 ref_sig8 ref_sup8
        case 0x1e: return 16;                                                      // data16
        case 0x19: case 0x21: return 0;                                            // flag_present implicit_const
        case 0x0e: case 0x17: case 0x1d: case 0x1f: case 0x1f20: case 0x1f21:      // strp sec_offset strp_sup
            return static_cast<int>(offsetSize);                                   // line_strp GNU_ref_alt GNU_strp_alt
        case 0x10: return static_cast<int>(version == 2 ? addressSize : offsetSize);  // ref_addr
        case 0x03: case 0x04: case 0x09: case 0x0a: case 0x18:                     // block2 block4 block block1 exprloc
        case 0x08: case 0x0d: case 0x0f: case 0x15: case 0x1a: case 0x1b:          // string sdata udata ref_udata strx addrx
        case 0x22: case 0x23: case 0x1f01: case 0x1f02:                            // loclistx rnglistx GNU indexes
            return kVariable;
        default: return kUnknown;  // indirect and anything newer
    }
}

using Bytes = BoundedBytes;

// One attribute of an abbreviation and the form its value takes.
struct AttrForm {
    std::uint64_t attribute, form;
    int size;  // FormSize
};

struct Abbrev {
    std::uint64_t tag = 0;
    bool known = false, children = false;
    std::uint32_t firstForm = 0, forms = 0;
    int fixedSize = 0;  // the size of all the entry's attributes, kVariable when one is not fixed
    bool hasLow = false, hasRanges = false, hasSibling = false;
    // Where the sibling link lies in the entry when every attribute before it has a fixed size
    // (kVariable otherwise), and its form.
    int siblingAt = kVariable;
    std::uint64_t siblingForm = 0;
};

// How the walk steps over an entry of one abbreviation, kept apart from the abbreviation (a few
// bytes a code, looked up once an entry) so that the common entries are passed without decoding
// their attributes:
//   kOver: no children, every attribute of a fixed size, nothing in it wanted: `size` bytes;
//   kToSibling: children (a type, a declaration) and a sibling link `size` bytes into the entry,
//     every attribute before it of a fixed size, in a form of `siblingSize` bytes: to the sibling;
//   kRead: anything else (namespaces, functions with code, unknown codes): read attribute by
//     attribute (ReadEntry).
// `records`: an entry of this abbreviation is one of the unit's functions (Record).
enum class How : std::uint8_t { kRead, kOver, kToSibling };
struct Step {
    How how = How::kRead;
    std::uint8_t siblingSize = 0;
    bool records = false;
    std::uint32_t size = 0;
};

class UnitReader {
public:
    UnitReader(const UnitSections& sections, std::vector<FunctionEntry>& out, std::vector<WalkedEntry>* walked = nullptr,
               UnitLevels* levels = nullptr)
        : sections_(sections), out_(out), walked_(walked), levels_(levels) {}

    bool Read(std::uint64_t unitOffset) {
        if (unitOffset >= sections_.info.size()) return false;
        Bytes header(sections_.info, static_cast<std::size_t>(unitOffset));
        std::uint64_t length = header.Fixed(4);
        if (length == 0xffffffffu) {
            offsetSize_ = 8;
            length = header.Fixed(8);
        } else if (length >= 0xfffffff0u) {
            return false;
        }
        if (header.Failed() || length > sections_.info.size() - header.At()) return false;
        unitStart_ = static_cast<std::size_t>(unitOffset);
        const std::size_t unitEnd = header.At() + static_cast<std::size_t>(length);
        version_ = static_cast<unsigned>(header.Fixed(2));
        std::uint64_t abbrevOffset = 0;
        if (version_ == 5) {
            const std::uint64_t type = header.Fixed(1);
            if (type != 1 && type != 3) return false;  // compile and partial units only
            addressSize_ = static_cast<unsigned>(header.Fixed(1));
            abbrevOffset = header.Fixed(offsetSize_);
        } else if (version_ >= 2 && version_ <= 4) {
            abbrevOffset = header.Fixed(offsetSize_);
            addressSize_ = static_cast<unsigned>(header.Fixed(1));
        } else {
            return false;
        }
        if (header.Failed() || header.At() > unitEnd || (addressSize_ != 4 && addressSize_ != 8)) return false;
        if (!ReadAbbrevs(abbrevOffset)) return false;
        unit_ = sections_.info.substr(0, unitEnd);
        firstEntry_ = header.At();
        if (levels_) {
            if (unitEnd - unitStart_ > std::numeric_limits<std::uint32_t>::max()) return false;
            // Room for the entries of a unit of the usual make at once (a hundred bytes of the unit
            // and more an entry of the levels read); pages never written cost nothing.
            levels_->entries.reserve((unitEnd - unitStart_) / kBytesPerLevelEntry + 64);
        }
        return true;
    }

    bool Walk() { return Walk(firstEntry_); }
    std::size_t LevelEntries() const { return levelEntries_; }  // of the walk: the entries of the levels read

    // The unit entry's line-program offset (DW_AT_stmt_list), or none.
    std::optional<std::uint64_t> LineOffset() const {
        Bytes in(unit_, firstEntry_);
        const std::uint64_t code = in.Uleb();
        if (in.Failed() || code == 0 || code >= abbrevs_.size() || !abbrevs_[static_cast<std::size_t>(code)].known)
            return std::nullopt;
        const Abbrev& a = abbrevs_[static_cast<std::size_t>(code)];
        const AttrForm* at = forms_.data() + a.firstForm;
        for (std::uint32_t i = 0; i < a.forms; ++i, ++at) {
            if (at->attribute == kAtStmtList &&
                (at->form == kFormSecOffset || at->form == kFormData4 || at->form == kFormData8)) {
                const std::uint64_t offset = in.Fixed(static_cast<std::size_t>(at->size));
                if (in.Failed()) return std::nullopt;
                return offset;
            }
            SkipValue(in, *at);
            if (in.Failed()) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    bool ReadAbbrevs(std::uint64_t offset) {
        if (offset >= sections_.abbrev.size()) return false;
        Bytes in(sections_.abbrev, static_cast<std::size_t>(offset));
        for (;;) {
            const std::uint64_t code = in.Uleb();
            if (in.Failed()) return false;
            if (code == 0) return true;
            // Codes are numbered from 1 by every producer seen; a table far sparser or larger than
            // that is left to the other reader.
            if (code > (std::uint64_t{1} << 16)) return false;
            if (code >= abbrevs_.size()) abbrevs_.resize(static_cast<std::size_t>(code) + 1);
            Abbrev& a = abbrevs_[static_cast<std::size_t>(code)];
            if (a.known) return false;  // the same code twice
            a.known = true;
            a.tag = in.Uleb();
            a.children = in.Fixed(1) != 0;
            a.firstForm = static_cast<std::uint32_t>(forms_.size());
            for (;;) {
                const std::uint64_t attribute = in.Uleb();
                const std::uint64_t form = in.Uleb();
                if (in.Failed()) return false;
                if (attribute == 0 && form == 0) break;
                if (form == kFormImplicitConst) in.SkipLeb();
                const int size = FormSize(form, addressSize_, offsetSize_, version_);
                if (size == kUnknown) return false;
                if (attribute == kAtSibling && !a.hasSibling && a.fixedSize != kVariable && size >= 0) {
                    a.siblingAt = a.fixedSize;
                    a.siblingForm = form;
                }
                forms_.push_back({attribute, form, size});
                if (a.fixedSize != kVariable) a.fixedSize = size == kVariable ? kVariable : a.fixedSize + size;
                a.hasLow = a.hasLow || attribute == kAtLowPc;
                a.hasRanges = a.hasRanges || attribute == kAtRanges;
                a.hasSibling = a.hasSibling || attribute == kAtSibling;
            }
            a.forms = static_cast<std::uint32_t>(forms_.size()) - a.firstForm;
            if (code >= steps_.size()) steps_.resize(abbrevs_.size());
            steps_[static_cast<std::size_t>(code)] = StepOf(a);
        }
    }

    Step StepOf(const Abbrev& a) const {
        Step s;
        s.records = a.tag == kTagSubprogram && (a.hasLow || a.hasRanges);
        const bool wanted = a.tag == kTagSubprogram && a.hasLow;
        if (wanted) return s;
        if (!a.children && a.fixedSize != kVariable && !a.hasSibling) {
            s.how = How::kOver;
            s.size = static_cast<std::uint32_t>(a.fixedSize);
        } else if (a.children && a.siblingAt >= 0 && a.siblingForm != kFormRefUdata && a.tag != kTagNamespace) {
            s.how = How::kToSibling;
            s.size = static_cast<std::uint32_t>(a.siblingAt);
            s.siblingSize = static_cast<std::uint8_t>(FormSize(a.siblingForm, addressSize_, offsetSize_, version_));
        }
        return s;
    }

    // Skips one attribute's value.
    static void SkipValue(Bytes& in, const AttrForm& f) {
        if (f.size >= 0) return in.Skip(static_cast<std::uint64_t>(f.size));
        switch (f.form) {
            case 0x08: return in.SkipString();
            case 0x03: return in.Skip(in.Fixed(2));
            case 0x04: return in.Skip(in.Fixed(4));
            case 0x0a: return in.Skip(in.Fixed(1));
            case 0x09: case 0x18: return in.Skip(in.Uleb());
            default: return in.SkipLeb();  // the LEB128 forms
        }
    }

    static bool IsRef(std::uint64_t form) {
        return form == kFormRef1 || form == kFormRef2 || form == kFormRef4 || form == kFormRef8 ||
               form == kFormRefUdata;
    }

    // One entry at `in` (its code read): its attributes are stepped over, the ones a function's
    // code and the sibling link are kept. False on a malformed entry.
    struct Entry {
        const Abbrev* abbrev = nullptr;
        std::size_t sibling = 0;  // 0: none
        std::uint64_t low = 0, high = 0;
        bool lowAddr = false, highAddr = false, highLength = false;
    };
    bool ReadEntry(Bytes& in, std::uint64_t code, std::size_t entryAt, Entry& e) const {
        if (code >= abbrevs_.size() || !abbrevs_[static_cast<std::size_t>(code)].known) return false;
        const Abbrev& a = abbrevs_[static_cast<std::size_t>(code)];
        e = Entry();
        e.abbrev = &a;
        const bool wanted = a.tag == kTagSubprogram && a.hasLow;
        if (a.fixedSize != kVariable && !a.hasSibling && !wanted) {
            in.Skip(static_cast<std::uint64_t>(a.fixedSize));
            return !in.Failed();
        }
        const AttrForm* at = forms_.data() + a.firstForm;
        for (std::uint32_t i = 0; i < a.forms; ++i, ++at) {
            if (at->attribute == kAtSibling) {
                if (!IsRef(at->form)) return false;
                const std::uint64_t offset = at->form == kFormRefUdata ? in.Uleb() : in.Fixed(static_cast<std::size_t>(at->size));
                // As libdw takes it: after this entry, inside the unit.
                if (in.Failed() || offset >= unit_.size() - unitStart_ || offset <= entryAt - unitStart_) return false;
                e.sibling = unitStart_ + static_cast<std::size_t>(offset);
            } else if (wanted && at->attribute == kAtLowPc && at->form == kFormAddr) {
                e.low = in.Fixed(addressSize_);
                e.lowAddr = true;
            } else if (wanted && at->attribute == kAtHighPc &&
                       (at->form == kFormAddr || at->form == kFormData1 || at->form == kFormData2 ||
                        at->form == kFormData4 || at->form == kFormData8 || at->form == kFormUdata)) {
                e.high = at->form == kFormUdata ? in.Uleb() : in.Fixed(static_cast<std::size_t>(at->size));
                (at->form == kFormAddr ? e.highAddr : e.highLength) = true;
            } else {
                SkipValue(in, *at);
            }
            if (in.Failed()) return false;
        }
        return true;
    }

    // An entry of a level read, inside `namespaces` namespaces.
    [[gnu::always_inline]] void Walked(std::size_t entryAt, std::size_t namespaces) {
        ++levelEntries_;
        if (walked_) walked_->push_back({entryAt, static_cast<std::uint32_t>(namespaces + 1)});
        if (levels_) levels_->entries.push_back(static_cast<std::uint32_t>(entryAt - unitStart_));
    }
    // The namespace just walked has its children read next; `Closed` when they end.
    void Opened() {
        if (!levels_) return;
        open_.push_back(static_cast<std::uint32_t>(levels_->namespaces.size()));
        levels_->namespaces.push_back({static_cast<std::uint32_t>(levels_->entries.size() - 1), 0});
    }
    void Closed() {
        if (!levels_) return;
        levels_->namespaces[open_.back()].end = static_cast<std::uint32_t>(levels_->entries.size());
        open_.pop_back();
    }

    void Record(std::size_t entryAt, const Entry& e) {
        const Abbrev& a = *e.abbrev;
        if (a.tag != kTagSubprogram || !(a.hasLow || a.hasRanges)) return;
        FunctionEntry f;
        f.entry = entryAt;
        // A low and a high address (or length) of their own and no range list: one range.
        if (e.lowAddr && (e.highAddr || e.highLength) && !a.hasRanges) {
            f.plain = true;
            f.low = e.low;
            f.high = e.highAddr ? e.high : e.low + e.high;
        }
        out_.push_back(f);
    }

    // Record for an entry stepped over whole: nothing of it was read but its kind.
    void RecordAny(std::size_t entryAt, std::uint64_t code) {
        Entry e;
        e.abbrev = &abbrevs_[static_cast<std::size_t>(code)];
        Record(entryAt, e);
    }

    // Steps over the children of an entry that has no sibling link, as libdw does (entries inside
    // with a sibling link are jumped over). False when the unit ends first or an entry is malformed.
    bool SkipChildren(Bytes& in) const {
        std::size_t level = 1;
        while (level > 0) {
            if (in.AtEnd()) return false;
            if (in.Peek() == 0) {
                in.Skip(1);
                --level;
                continue;
            }
            const std::size_t at = in.At();
            const std::uint64_t code = in.Uleb();
            Entry e;
            if (in.Failed() || code == 0 || !ReadEntry(in, code, at, e)) return false;
            if (e.sibling) in.Seek(e.sibling);
            else if (e.abbrev->children) ++level;
        }
        return !in.Failed();
    }

    // The unit's entry, then its children and (recursively) those of its namespaces.
    bool Walk(std::size_t at) {
        Bytes in(unit_, at);
        std::uint64_t code = in.Uleb();
        Entry unit;
        if (in.Failed() || code == 0 || !ReadEntry(in, code, at, unit)) return false;
        if (unit.abbrev->tag != kTagCompileUnit && unit.abbrev->tag != kTagPartialUnit) return false;
        if (!unit.abbrev->children) return true;
        // Where to go on after each namespace being read: its sibling, or 0 for the end of its children.
        std::vector<std::size_t> resume;
        std::size_t ahead = at;  // the bytes below this are asked for (kAhead)
        for (;;) {
            // Past a jump, from where it landed.
            if (in.At() + kAhead > ahead) {
                ahead = std::max(ahead, in.At() & ~std::size_t{63});
                for (const std::size_t until = std::min(in.At() + kAhead + kAheadMore, unit_.size()); ahead < until;
                     ahead += 64)
                    __builtin_prefetch(unit_.data() + ahead);
            }
            if (in.AtEnd()) return false;  // a unit ends with the end of its entry's children
            if (in.Peek() == 0) {  // the end of this level's children
                in.Skip(1);
                if (resume.empty()) return true;
                if (resume.back() != 0) in.Seek(resume.back());
                resume.pop_back();
                Closed();
                continue;
            }
            const std::size_t entryAt = in.At();
            code = in.Uleb();
            if (in.Failed() || code == 0) return false;
            // Most entries here are types and declarations, stepped over whole (Step): by their
            // fixed size, or to their sibling link at a fixed place.
            const Step step = code < steps_.size() ? steps_[static_cast<std::size_t>(code)] : Step();
            if (step.how == How::kOver) {
                in.Skip(step.size);
                if (in.Failed()) return false;
                if (step.records) RecordAny(entryAt, code);
                Walked(entryAt, resume.size());
                continue;
            }
            if (step.how == How::kToSibling) {
                in.Skip(step.size);
                const std::uint64_t offset = step.siblingSize == 4 ? in.Fixed(4) : in.Fixed(step.siblingSize);
                if (in.Failed() || offset >= unit_.size() - unitStart_ || offset <= entryAt - unitStart_) return false;
                if (step.records) RecordAny(entryAt, code);
                Walked(entryAt, resume.size());
                in.Seek(unitStart_ + static_cast<std::size_t>(offset));
                continue;
            }
            Entry e;
            if (!ReadEntry(in, code, entryAt, e)) return false;
            Record(entryAt, e);
            Walked(entryAt, resume.size());
            if (!e.abbrev->children) continue;
            if (e.abbrev->tag == kTagNamespace) {
                if (resume.size() >= 256) return false;  // namespaces nested deeper than any source has them
                resume.push_back(e.sibling);
                Opened();
                continue;
            }
            if (e.sibling) in.Seek(e.sibling);
            else if (!SkipChildren(in)) return false;
            if (in.Failed()) return false;
        }
    }

    const UnitSections& sections_;
    std::vector<FunctionEntry>& out_;
    std::vector<WalkedEntry>* walked_;  // null: not wanted
    UnitLevels* levels_;                // null: not wanted
    std::vector<std::uint32_t> open_;   // the namespaces (in levels_) whose children are being read
    std::size_t levelEntries_ = 0;      // the entries of the levels read so far
    std::string_view unit_;  // .debug_info up to the unit's end
    std::size_t unitStart_ = 0, firstEntry_ = 0;
    unsigned version_ = 0, addressSize_ = 8, offsetSize_ = 4;
    // The unit's abbreviations, kept in lists of the thread's that each reader starts empty (one
    // reader at a time on a thread, as the functions below use them): a large unit's table of
    // thousands of attributes, read into fresh lists grown step by step, cost more in copies and
    // page faults than reading it.
    struct Tables {
        std::vector<Abbrev> abbrevs;
        std::vector<Step> steps;  // by code, as abbrevs
        std::vector<AttrForm> forms;
    };
    static Tables& EmptyTables() {
        thread_local Tables tables;
        tables.abbrevs.clear();
        tables.steps.clear();
        tables.forms.clear();
        return tables;
    }
    Tables& tables_ = EmptyTables();
    std::vector<Abbrev>& abbrevs_ = tables_.abbrevs;
    std::vector<Step>& steps_ = tables_.steps;
    std::vector<AttrForm>& forms_ = tables_.forms;
};

}  // namespace
}  // namespace entries

UnitSections ReadUnitSections(Elf* elf) {
    UnitSections out;
    ReadSections(elf, {{".debug_info", &out.info}, {".debug_abbrev", &out.abbrev}});
    return out;
}

bool ReadUnitFunctions(const UnitSections& sections, std::uint64_t unitOffset, std::vector<FunctionEntry>& out,
                       std::vector<WalkedEntry>* walked, std::size_t* levelEntries) {
    const std::size_t had = out.size(), hadWalked = walked ? walked->size() : 0;
    entries::UnitReader reader(sections, out, walked);
    if (reader.Read(unitOffset) && reader.Walk()) {
        if (levelEntries) *levelEntries = reader.LevelEntries();
        return true;
    }
    out.resize(had);
    if (walked) walked->resize(hadWalked);
    return false;
}

bool ReadUnitFunctions(const UnitSections& sections, std::uint64_t unitOffset, std::vector<FunctionEntry>& out,
                       UnitLevels& levels) {
    const std::size_t had = out.size();
    levels.entries.clear();
    levels.namespaces.clear();
    entries::UnitReader reader(sections, out, nullptr, &levels);
    if (reader.Read(unitOffset) && reader.Walk()) return true;
    out.resize(had);
    levels.entries.clear();
    levels.namespaces.clear();
    return false;
}

std::optional<std::uint64_t> UnitLineOffset(const UnitSections& sections, std::uint64_t unitOffset) {
    std::vector<FunctionEntry> none;
    entries::UnitReader reader(sections, none);
    if (!reader.Read(unitOffset)) return std::nullopt;
    return reader.LineOffset();
}

std::optional<std::uint64_t> AbbrevTableEnd(std::string_view abbrev, std::uint64_t offset) {
    if (offset >= abbrev.size()) return std::nullopt;
    entries::Bytes in(abbrev, static_cast<std::size_t>(offset));
    for (;;) {
        if (in.Uleb() == 0) return in.Failed() ? std::nullopt : std::optional<std::uint64_t>(in.At());
        in.Uleb();     // tag
        in.Fixed(1);   // children
        for (;;) {
            const std::uint64_t attribute = in.Uleb();
            const std::uint64_t form = in.Uleb();
            if (in.Failed()) return std::nullopt;
            if (attribute == 0 && form == 0) break;
            if (form == entries::kFormImplicitConst) in.SkipLeb();
        }
    }
}

}  // namespace diag
