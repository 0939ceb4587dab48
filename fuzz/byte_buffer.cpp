// Fuzzes the byte buffer: every read call over arbitrary bytes, then a write/read round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "net/byte_buffer.h"

using QuarnCore::ByteBuffer;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// Reads values with the read chosen by each control byte until the input is used up or a read fails.
void ReadAll(const uint8_t* data, size_t size) {
    if (size == 0) return;
    uint8_t control = data[0];
    ByteBuffer b(std::vector<uint8_t>(data + 1, data + size));
    for (int step = 0; step < 64 && b.Length() > 0; ++step) {
        int before = b.Position();
        try {
            switch ((control + step) % 16) {
                case 0: b.ReadBoolean(); break;
                case 1: b.ReadByte(); break;
                case 2: b.ReadUnsignedShort(); break;
                case 3: b.ReadShort(); break;
                case 4: b.ReadChar(); break;
                case 5: b.ReadInt(); break;
                case 6: b.ReadLong(); break;
                case 7: b.ReadFloat(); break;
                case 8: b.ReadDouble(); break;
                case 9: b.ReadLength(); break;
                case 10: b.ReadUtf(); break;
                case 11: b.ReadString(); break;
                case 12: b.ReadData(); break;
                case 13: { ByteBuffer into(1); into.BytesRead(b); break; }
                case 14: b.ReadUTFBytes(b.Length() / 2); break;
                case 15: b.ReadString("GBK"); break;
            }
        } catch (const std::exception&) {
            Check(b.Position() >= before && b.Position() <= b.Top());
            return;
        }
        Check(b.Position() >= before && b.Position() <= b.Top() && b.Top() <= b.Capacity());
    }
}

// Splits the input into values, writes them, reads them back and compares.
void RoundTrip(const uint8_t* data, size_t size) {
    ByteBuffer w(1);
    std::vector<std::string> strings;
    size_t i = 0;
    while (i + 9 <= size) {
        int64_t v = 0;
        for (int k = 0; k < 8; ++k) v = v << 8 | data[i + 1 + k];
        w.WriteByte(data[i]);
        w.WriteInt(static_cast<int>(v));
        w.WriteLong(v);
        w.WriteShort(static_cast<int>(v));
        size_t n = data[i] % 32;
        if (i + 9 + n > size) n = size - i - 9;
        std::string s(reinterpret_cast<const char*>(data + i + 9), n);
        w.WriteUtf(s);
        w.WriteLength(static_cast<int>(static_cast<uint64_t>(v) & 0x1FFFFFFF));
        i += 9 + n;
    }
    ByteBuffer r = w.Clone();
    Check(r.Equals(w) && r.GetHashCode() == w.GetHashCode());
    i = 0;
    while (i + 9 <= size) {
        int64_t v = 0;
        for (int k = 0; k < 8; ++k) v = v << 8 | data[i + 1 + k];
        Check(r.ReadUnsignedByte() == data[i]);
        Check(r.ReadInt() == static_cast<int>(v));
        Check(r.ReadLong() == v);
        Check(r.ReadShort() == static_cast<int16_t>(v));
        size_t n = data[i] % 32;
        if (i + 9 + n > size) n = size - i - 9;
        auto s = r.ReadUtf();
        Check(s.has_value());
        // Valid UTF-8 comes back unchanged; anything else comes back as its repaired form, which is
        // stable when written again.
        ByteBuffer again;
        again.WriteUtf(*s);
        Check(again.ReadUtf() == s);
        Check(r.ReadLength() == static_cast<int>(static_cast<uint64_t>(v) & 0x1FFFFFFF));
        i += 9 + n;
    }
    Check(r.Length() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadAll(data, size);
    RoundTrip(data, size);
    return 0;
}
