// QuarnCore.ByteBuffer for scripts: a shared object; byte arrays are Lua strings.
#include "core/lua_conv.h"
#include "net/byte_buffer.h"

using QuarnCore::ByteBuffer;
using Bytes = ByteBuffer::Bytes;

// Builds the Lua binding of ByteBuffer as one chain of registrations on b. Many entries bind a
// member pointer directly. Where a name such as Write, Read, WriteBytes or ReadString has several
// forms, a lambda picks one by its parameter list, since a bare pointer to an overloaded member
// would be ambiguous. Other lambdas reshape a result for scripts: ReadChar gives an int, BytesRead
// gives true when the C++ call returns a non-null pointer, and Equals answers false when the other
// buffer is missing.
QN_LUA_CLASS(ByteBuffer, ByteBuffer, "QuarnCore.ByteBuffer") {
    // Scripts hold the buffer through shared ownership, which is why Clone below wraps its copy in
    // a new shared_ptr. Some names differ by case alone: capacity is a constant of the class,
    // while Capacity is a method of one buffer. Top and Position are assigned through SetTop and
    // SetPosition, but bytesAvailable is bound as a plain field with no setter in between.
    b.Shared()
        .Ctor<>()
        .Ctor<int>()
        .Ctor<ByteBuffer::Array>()
        .Ctor<ByteBuffer::Array, int, int>()
        .Const("capacity", ByteBuffer::capacity)
        .Const("maxDataLength", ByteBuffer::maxDataLength)
        .StaticProperty("EMPTY_ARRAY", [] { return ByteBuffer::EMPTY_ARRAY(); })
        .Property("Top", &ByteBuffer::Top, &ByteBuffer::SetTop)
        .Property("Position", &ByteBuffer::Position, &ByteBuffer::SetPosition)
        .Field("bytesAvailable", &ByteBuffer::bytesAvailable)
        .Method("Capacity", &ByteBuffer::Capacity)
        .Method("SetCapacity", &ByteBuffer::SetCapacity)
        .Method("Length", &ByteBuffer::Length)
        .Method("GetArray", [](ByteBuffer& bb) { return bb.GetArray(); })
        .Method("Clear", &ByteBuffer::Clear)
        .Method("Read", [](ByteBuffer& bb, int pos) { return bb.Read(pos); })
        .Method("Write", [](ByteBuffer& bb, int v, int pos) { bb.Write(v, pos); })
        .Method("WriteBoolean", &ByteBuffer::WriteBoolean)
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteShort", &ByteBuffer::WriteShort)
        .Method("WriteChar", &ByteBuffer::WriteChar)
        .Method("WriteInt", &ByteBuffer::WriteInt)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteLong", &ByteBuffer::WriteLong)
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("ReadBoolean", &ByteBuffer::ReadBoolean)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadUnsignedByte", &ByteBuffer::ReadUnsignedByte)
        .Method("ReadShort", &ByteBuffer::ReadShort)
        .Method("ReadUnsignedShort", &ByteBuffer::ReadUnsignedShort)
        .Method("ReadChar", [](ByteBuffer& bb) { return static_cast<int>(bb.ReadChar()); })
        .Method("ReadInt", &ByteBuffer::ReadInt)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadLong", &ByteBuffer::ReadLong)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("WriteLength", &ByteBuffer::WriteLength)
        .Method("ReadLength", &ByteBuffer::ReadLength)
        .Method("WriteUtf", [](ByteBuffer& bb, const ByteBuffer::OptString& s) { bb.WriteUtf(s); })
        .Method("ReadUtf", &ByteBuffer::ReadUtf)
        .Method("WriteString", [](ByteBuffer& bb, const ByteBuffer::OptString& s) { bb.WriteString(s); })
        .Method("WriteString", [](ByteBuffer& bb, const ByteBuffer::OptString& s, const std::string& charset) {
            // The charset form is registered apart from the one above, so a call without a charset
            // ends in the WriteString form that takes none.
            bb.WriteString(s, charset);
        })
        .Method("ReadString", [](ByteBuffer& bb) { return bb.ReadString(); })
        .Method("ReadString", [](ByteBuffer& bb, const std::string& charset) { return bb.ReadString(charset); })
        .Method("WriteData", [](ByteBuffer& bb, const ByteBuffer::Array& data) { bb.WriteData(data); })
        .Method("WriteData", [](ByteBuffer& bb, const ByteBuffer::Array& data, int pos, int len) {
            // get() lends the bytes without giving up ownership: data lives until this lambda
            // returns, so the pointer holds for the whole call.
            bb.WriteData(data.get(), pos, len);
        })
        .Method("ReadData", &ByteBuffer::ReadData)
        .Method("WriteUTFBytes", &ByteBuffer::WriteUTFBytes)
        .Method("ReadUTFBytes", &ByteBuffer::ReadUTFBytes)
        .Method("Write", [](ByteBuffer& bb, const Bytes& data, int pos, int len) { bb.Write(data, pos, len); })
        .Method("WriteBytes", [](ByteBuffer& bb, const Bytes& data) { bb.WriteBytes(data); })
        .Method("WriteBytes", [](ByteBuffer& bb, const Bytes& data, int offset, int len) { bb.WriteBytes(data, offset, len); })
        .Method("WriteBytes", [](ByteBuffer& bb, ByteBuffer& other, int offset, int len) { bb.WriteBytes(other, offset, len); })
        // the array argument is a string; the filled array comes back as the result
        .Method("Read", [](ByteBuffer& bb, Bytes data, int pos, int len) {
            // Lua strings cannot change, so data is taken by value and Read fills this local copy.
            // A script has to keep the result, as in s = bb:Read(s, 0, 4); ignoring it loses the
            // bytes.
            bb.Read(data, pos, len);
            return data;
        })
        .Method("ReadBytes", [](ByteBuffer& bb, Bytes data, int pos, int len) {
            // Works on a local copy as Read does. The overload below takes a ByteBuffer as its
            // target and hands over that object itself, so it returns nothing.
            bb.ReadBytes(data, pos, len);
            return data;
        })
        .Method("ReadBytes", [](ByteBuffer& bb, ByteBuffer& target, int pos, int len) { bb.ReadBytes(target, pos, len); })
        .Method("BytesWrite", &ByteBuffer::BytesWrite)
        .Method("BytesRead", [](ByteBuffer& bb, ByteBuffer& source) { return bb.BytesRead(source) != nullptr; })
        .Method("ToArray", &ByteBuffer::ToArray)
        .Method("Clone", [](const ByteBuffer& bb) { return std::make_shared<ByteBuffer>(bb.Clone()); })
        .Method("Equals", lua::bind::AcceptsMissing([](const ByteBuffer& bb, const ByteBuffer* other) { return other && bb.Equals(*other); }))
        .Method("GetHashCode", &ByteBuffer::GetHashCode)
        .Method("ToString", &ByteBuffer::ToString);
}
