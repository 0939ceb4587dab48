// The source place of an address from one compile unit's DWARF line program, without expanding
// the whole table: one pass records where each address sequence starts and ends, and a look-up
// replays only the sequences that can hold the address. The answer is the row a fully decoded
// table sorted by address gives (the last row at or below the address; rows at one address in
// program order, a closing row before an ordinary one; the last row of the table counting as a
// closing row); a closing row means no line. The row of no length some compilers leave at a
// sequence's closing address holds nothing: at and past that address the sequence gives no line,
// where the sorted table would give that row.
#pragma once

#include <libelf.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace diag {

// The raw bytes of the sections a line program reads.
struct LineSections {
    std::string_view line;     // .debug_line
    std::string_view lineStr;  // .debug_line_str (names of DWARF 5 headers)
    std::string_view str;      // .debug_str
};

// Views of the named sections of an ELF file (a module or its separate debug file), each into its
// slot (a missing or empty section leaves its slot as it is); compressed ones are expanded in the
// file's memory, as libdw does for those it reads.
void ReadSections(Elf* elf, std::initializer_list<std::pair<std::string_view, std::string_view*>> wanted);

// The sections of an ELF file a line program reads (ReadSections).
LineSections ReadLineSections(Elf* elf);

class LineTable {
public:
    struct Place {
        std::uint32_t file = 0;  // index into the program's file table
        int line = 0;
    };

    // Reads the header and indexes the sequences of the program at `offset`. False on a program
    // that is cut short, malformed or of a kind this reader does not handle (the caller then asks
    // another reader); nothing is read outside `sections`.
    bool Read(const LineSections& sections, std::uint64_t offset, std::string_view compDir);

    // The row that holds `address`, or none.
    std::optional<Place> Find(std::uint64_t address) const;

    // The file's name as the program gives it: its directory and name joined, an absolute name as
    // it stands; null for an index the table does not have.
    const std::string* FileName(std::uint64_t index) const {
        return index < files_.size() ? &files_[index] : nullptr;
    }

private:
    struct Row {
        std::uint64_t address = 0;
        std::uint64_t number = 0;  // in program order
        Place place;
        bool ordinary = false;  // not a sequence's closing row

        // The order of the sorted table: address, then closing rows first, then program order.
        bool Before(const Row& other) const {
            if (address != other.address) return address < other.address;
            if (ordinary != other.ordinary) return !ordinary;
            return number < other.number;
        }
    };
    // A row and the offset of the opcode after it: where a replay can resume.
    struct Mark {
        Row row;
        std::size_t next = 0;
    };
    struct Sequence {
        std::uint64_t low = 0, high = 0;  // the lowest and highest address of its rows
        // Where its first opcode is and the number of its first row (its registers start at their
        // first values).
        std::uint64_t firstNumber = 0;
        std::size_t begin = 0;
        Row last;      // its last row in the sorted order
        bool rising = true;  // addresses never fall from row to row
        std::uint32_t firstMark = 0, marks = 0;  // its resume points in `marks_`
    };
    bool Parse(const LineSections& sections, std::uint64_t offset, std::string_view compDir);
    // The registers' first values, as each sequence starts, before the opcode at `at`.
    static Mark SequenceStart(std::size_t at) { return Mark{Row{0, 0, Place{1, 1}, false}, at}; }
    // Runs the program from `from` (its row's registers), numbering rows from `firstNumber`;
    // calls `row(const Row&, size_t next)` for each row (`next`: the offset after its opcode), which
    // returns false to stop; stops after the first closing row when `oneSequence`.
    template <typename OnRow>
    bool Run(const Mark& from, std::uint64_t firstNumber, bool oneSequence, OnRow&& row) const;
    std::optional<Row> LastAtOrBelow(const Sequence& sequence, std::uint64_t address) const;

    std::string_view program_;  // from the first opcode to the end of this unit's program
    std::uint8_t addressSize_ = 8;  // 0: any of 4 and 8
    std::uint8_t minInstruction_ = 1;
    std::int8_t lineBase_ = 0;
    std::uint8_t lineRange_ = 1;
    std::uint8_t opcodeBase_ = 1;
    std::vector<std::uint8_t> standardLengths_;
    // What each special opcode adds to the address and the line (from opcodeBase_ on); the
    // address step of 255 is also what DW_LNS_const_add_pc adds.
    std::uint64_t addressStep_[256] = {};
    std::int16_t lineStep_[256] = {};
    std::vector<std::string> files_;
    std::vector<Sequence> sequences_;  // by `low`, then in program order
    std::vector<Mark> marks_;          // every few rows of each rising sequence, in order
    std::optional<Row> lastOfAll_;     // the last row of the sorted table
};

}  // namespace diag
