/*
 * Carries the longer paths of the binary reader and writer: texts behind a 7-bit length, the
 * decoding of that length, and the wording of the exception that a failed read ends in.
 */
#include "remote_package/package_binary_io.h"

#include "core/failures.h"

void PackageBinaryWriter::WriteString(std::string_view s) {
    if (s.size() > 0x7FFFFFFFu) throw core::ArgumentOutOfRangeException("A text of more than 2,147,483,647 bytes can't be written");
    Write7BitEncodedInt(static_cast<uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

int32_t PackageBinaryReader::Read7BitEncodedInt(const char* field) {
    uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = ReadByte(field);
        // The fifth byte supplies bits 28 to 30, so a value above 07 would set the sign bit or ask
        // for a sixth byte. Shorter lengths just add up: AC 02 gives 44 + (2 << 7) = 300.
        if (shift == 28 && b > 0x07) Fail(field, "is not a valid 7-bit length");
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return static_cast<int32_t>(value);
    }
    Fail(field, "is not a valid 7-bit length");
}

void PackageBinaryReader::ReadLongString(std::string& out, const char* field) {
    const std::size_t n = static_cast<std::size_t>(Read7BitEncodedInt(field));
    // Checked before out is touched, so a failure leaves the text as it was.
    Need(n, field);
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
}

void PackageBinaryReader::Fail(const char* field, std::string_view problem) const {
    std::string text(source_);
    text += ": the ";
    text += field;
    if (itemKind_ && itemIndex_ >= 0) {
        text += " of ";
        text += itemKind_;
        text += ' ';
        text += std::to_string(itemIndex_);
    }
    text += ' ';
    text += problem;
    text += " (at byte " + std::to_string(pos_) + ")";
    throw core::FormatException(text);
}
