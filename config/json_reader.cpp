// JSONParser::ParseText: a JSON text read straight into a typed value, event by event, without the
// value tree. The reader takes the common shapes (structures of numbers, texts, enums, flags,
// lists and nested structures); on anything else, and on anything that would not parse or would
// fail, it gives up and the text goes the tree's way (DecodeToDic, then ParseValue), which then
// decides the result or the failure. Where the reader finishes, its value is the one the tree's
// way builds: every leaf becomes the same text form and goes through the same conversion.
#if defined(__SSE2__) && !defined(RAPIDJSON_SSE2)
#define RAPIDJSON_SSE2   // part of every x86-64 processor
#endif
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "config/json_tree_walk.h"
#include "core/type_info.h"
#include "core/type_of.h"
#include "core/value.h"

namespace FrameWork::JSON {
namespace {

using core::FieldInfo;
using core::TypeInfo;
using core::TypeKind;
using core::Value;

// Deepest nesting the reader follows itself; deeper text goes the tree's way, which has the limits.
constexpr int kReaderDepth = 200;

// The members of a structure as the tree's way reads them (all required, any order in the text).
struct StructShape {
    std::vector<const FieldInfo*> fields;
    std::vector<uint8_t> readable;               // per member: a kind the reader takes
    std::vector<const StructShape*> nested;      // per member: its shape when it is a structure
    std::shared_ptr<void> fresh;                 // a default value, that a structure starts from
    bool usable = false;   // at most 64 members, distinct names
};

bool ReadableKind(const TypeInfo& t);

const StructShape& ShapeOf(const TypeInfo& t) {
    thread_local std::unordered_map<const TypeInfo*, std::unique_ptr<StructShape>> shapes;
    auto& slot = shapes[&t];
    if (slot) return *slot;
    slot = std::make_unique<StructShape>();
    slot->fields = JSONEncoder::_getUsefulFieldInfos(t);
    bool distinct = true;
    for (size_t i = 0; i < slot->fields.size() && distinct; ++i)
        for (size_t j = i + 1; j < slot->fields.size(); ++j)
            if (slot->fields[i]->Name() == slot->fields[j]->Name()) { distinct = false; break; }
    slot->usable = distinct && slot->fields.size() <= 64 && !IsSpecialStruct(t);
    StructShape& shape = *slot;   // stays in place while nested shapes are added
    shape.fresh = t.NewSlot();
    for (const FieldInfo* f : shape.fields) {
        const TypeInfo& ft = f->FieldType();
        shape.readable.push_back(ReadableKind(ft) ? 1 : 0);
        shape.nested.push_back(ft.Kind() == TypeKind::Struct ? &ShapeOf(ft) : nullptr);
    }
    return shape;
}

bool ReadableKind(const TypeInfo& t) {
    switch (t.Kind()) {
        case TypeKind::Struct: return ShapeOf(t).usable;
        case TypeKind::Class:
        case TypeKind::Map:
        case TypeKind::Object: return false;
        case TypeKind::Array:
        case TypeKind::List: return t.ElementType() != nullptr;
        default: return true;   // primitives, text, enums
    }
}

// UTF-8 of a UTF-16 surrogate (ED A0..BF): the tree's reader refuses a lone one.
bool HasSurrogate(const char* s, size_t n) {
    for (const char* p = static_cast<const char*>(std::memchr(s, 0xED, n)); p;
         p = static_cast<const char*>(std::memchr(p + 1, 0xED, static_cast<size_t>(s + n - (p + 1))))) {
        if (p + 1 < s + n && (static_cast<unsigned char>(p[1]) & 0xE0) == 0xA0) return true;
    }
    return false;
}

// Whether every byte is below 0x80.
bool IsAscii(std::string_view s) {
    size_t i = 0;
    uint64_t high = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        high |= w;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080808080808080ull) == 0;
}

// Whether the text holds a control character other than the whitespace JSON allows (tab, line
// feed, carriage return). JSON allows none elsewhere, and none unescaped inside a string; the event
// reader would take one inside a string, so such a text takes the tree's way, which refuses it.
bool HasBareControl(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    }
    return false;
}

class Reader {
public:
    // checkSurrogates: texts may hold the UTF-8 of a surrogate (from a \u escape or the bytes).
    Reader(const TypeInfo& root, bool checkSurrogates) : root_(root), checkSurrogates_(checkSurrogates) {}

    // Whether the structure finished with a value (false: the root object named no member).
    bool present() const { return rootPresent_; }
    void* rootSlot() const { return rootSlot_; }
    void setRootSlot(void* s) { rootSlot_ = s; }

    // ---- events ----
    bool Null() { return Leaf(LeafKind::Null, {}); }
    bool Bool(bool b) { return Leaf(LeafKind::Bool, b ? std::string_view("True") : std::string_view("False")); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return Leaf(LeafKind::Number, std::string_view(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) {
        if (checkSurrogates_ && HasSurrogate(s, n)) return false;
        return Leaf(LeafKind::String, std::string_view(s, n));
    }
    // Numbers come as their text (kParseNumbersAsStringsFlag); these are never called.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }

    bool StartObject() {
        Target t;
        if (!Next(t)) return false;
        if (++depth_ > kReaderDepth) return false;
        if (!t.slot) return Push(Frame{FrameKind::Skip});
        if (t.type->Kind() != TypeKind::Struct) return false;   // a text form of an object: the tree's way
        Frame f{FrameKind::Struct};
        f.type = t.type;
        f.slot = t.slot;
        f.shape = t.shape ? t.shape : &ShapeOf(*t.type);
        t.type->CopySlot(t.slot, f.shape->fresh.get());   // members not read keep the type's defaults
        return Push(f);
    }
    bool Key(const char* s, rapidjson::SizeType n, bool) {
        Frame& f = frames_.back();
        if (f.kind == FrameKind::Skip) return true;
        if (checkSurrogates_ && HasSurrogate(s, n)) return false;
        ++f.count;
        const auto& fields = f.shape->fields;
        const size_t nf = fields.size();
        // Members usually come in declaration order: try the one after the last first.
        for (size_t k = 0; k < nf; ++k) {
            size_t i = f.next + k;
            if (i >= nf) i -= nf;
            const FieldInfo* field = fields[i];
            if (field->Name().size() != n || std::memcmp(field->Name().data(), s, n) != 0) continue;
            const uint64_t bit = uint64_t{1} << i;
            if (f.seen & bit) return false;   // a repeated member: the tree keeps the last one
            f.seen |= bit;
            f.next = i + 1;
            void* at = field->Address(f.slot);
            if (!at || !f.shape->readable[i]) return false;
            f.pending = Target{at, &field->FieldType(), f.shape->nested[i]};
            return true;
        }
        f.pending = Target{};   // not a member: read over its value
        return true;
    }
    bool EndObject(rapidjson::SizeType) {
        Frame f = frames_.back();
        frames_.pop_back();
        --depth_;
        if (f.kind == FrameKind::Skip) return true;
        const size_t nf = f.shape->fields.size();
        if (f.count == 0 || nf == 0) {
            // An empty object, or a type without members: no value (the slot was reset to the default).
            if (frames_.empty()) rootPresent_ = false;
            return true;
        }
        if (f.seen != (nf == 64 ? ~uint64_t{0} : (uint64_t{1} << nf) - 1)) return false;   // a member is missing
        if (frames_.empty()) rootPresent_ = true;
        return true;
    }
    bool StartArray() {
        Target t;
        if (!Next(t)) return false;
        if (++depth_ > kReaderDepth) return false;
        if (!t.slot) return Push(Frame{FrameKind::Skip});
        const TypeKind k = t.type->Kind();
        if (k != TypeKind::Array && k != TypeKind::List) return false;
        const TypeInfo& et = *t.type->ElementType();
        if (!ReadableKind(et)) return false;
        t.type->Clear(t.slot);
        Frame f{FrameKind::List};
        f.type = t.type;
        f.slot = t.slot;
        f.shape = et.Kind() == TypeKind::Struct ? &ShapeOf(et) : nullptr;   // of the elements
        return Push(f);
    }
    bool EndArray(rapidjson::SizeType) {
        frames_.pop_back();
        --depth_;
        return true;
    }

private:
    enum class FrameKind : uint8_t { Struct, List, Skip };
    enum class LeafKind : uint8_t { Null, Bool, Number, String };
    struct Target {
        void* slot = nullptr;          // none: the value is read over
        const TypeInfo* type = nullptr;
        const StructShape* shape = nullptr;   // when known beforehand
    };
    struct Frame {
        explicit Frame(FrameKind k) : kind(k) {}
        FrameKind kind;
        const TypeInfo* type = nullptr;
        void* slot = nullptr;
        const StructShape* shape = nullptr;   // of the structure, or of a list's elements
        uint64_t seen = 0;
        size_t count = 0;   // keys (structures) or elements (lists)
        size_t next = 0;    // the member expected next
        Target pending;
    };

    bool Push(const Frame& f) {
        frames_.push_back(f);
        return true;
    }

    // Where the next value goes. False: the reader cannot take it.
    bool Next(Target& t) {
        if (frames_.empty()) {
            if (started_) return false;
            started_ = true;
            t = Target{rootSlot_, &root_, &ShapeOf(root_)};
            return true;
        }
        Frame& f = frames_.back();
        switch (f.kind) {
            case FrameKind::Skip: t = Target{}; return true;
            case FrameKind::Struct: t = f.pending; f.pending = Target{}; return true;
            case FrameKind::List: {
                const size_t i = f.count++;
                f.type->Resize(f.slot, i + 1);
                void* at = f.type->ElementAt(f.slot, i);
                if (!at) return false;
                t = Target{at, f.type->ElementType(), f.shape};
                return true;
            }
        }
        return false;
    }

    bool Leaf(LeafKind kind, std::string_view text) {
        Target t;
        if (!Next(t)) return false;
        if (frames_.empty()) return false;   // the root must be an object
        if (!t.slot) return true;   // read over
        const TypeInfo& type = *t.type;
        const TypeKind k = type.Kind();
        if (kind == LeafKind::Null || k == TypeKind::Struct) {   // missing (a structure needs an object)
            Reset(t.slot, type);
            return true;
        }
        if (k == TypeKind::Array || k == TypeKind::List) return false;   // the tree's way fails
        char buf[40];
        if (kind == LeafKind::Number) {
            if (k == TypeKind::Double || k == TypeKind::Float) {
                const int got = RealFromNumber(t.slot, k, text);
                if (got < 0) return false;
                if (got == 0) Reset(t.slot, type);
                return true;
            }
            std::string_view form;
            if (!NumberText(text, buf, form)) return false;
            text = form;   // may point into buf
        }
        if (!LeafInto(t.slot, type, text)) Reset(t.slot, type);   // a missing result: the default
        return true;
    }

    static void Reset(void* slot, const TypeInfo& type) {
        auto fresh = type.NewSlot();
        type.CopySlot(slot, fresh.get());
    }

    // The text form the tree gives a number: integers as they stand (-0 as 0), the rest as the
    // tree's writer prints the double read from it. False for a number the tree refuses.
    static bool NumberText(std::string_view raw, char (&buf)[40], std::string_view& out) {
        const bool integer = raw.find_first_of(".eE") == std::string_view::npos;
        if (integer && raw.size() <= 19) {   // fits in int64 or uint64 as it stands
            out = raw == "-0" ? std::string_view("0") : raw;
            return true;
        }
        if (integer) {
            if (raw.front() == '-') {
                int64_t v;
                const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
                if (r.ec == std::errc() && r.ptr == raw.data() + raw.size()) {
                    out = v == 0 ? std::string_view("0") : raw;
                    return true;
                }
            } else {
                uint64_t v;
                const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), v);
                if (r.ec == std::errc() && r.ptr == raw.data() + raw.size()) {
                    out = raw;
                    return true;
                }
            }
        }
        double d;
        const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), d);
        if (r.ec != std::errc() || r.ptr != raw.data() + raw.size() || !std::isfinite(d)) return false;
        char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, d);
        out = std::string_view(buf, static_cast<size_t>(end - buf));
        return true;
    }

    // A number into a double or float slot, as the conversion of its text form would give it:
    // 1 stored, 0 a missing result, -1 a number the tree refuses.
    static int RealFromNumber(void* slot, TypeKind k, std::string_view raw) {
        double d;
        const auto r = std::from_chars(raw.data(), raw.data() + raw.size(), d);
        if (r.ec != std::errc() || r.ptr != raw.data() + raw.size() || !std::isfinite(d)) return -1;
        const bool integer = raw.find_first_of(".eE") == std::string_view::npos;
        if (k == TypeKind::Double) {
            // The text form reads back to the same double (-0 as an integer is 0).
            *static_cast<double*>(slot) = integer && d == 0 ? 0.0 : d;
            return 1;
        }
        // The text form lies within d's rounding interval; no float rounding boundary does, other
        // than d itself, so unless d is one the float is d's. Near the ends of the float range the
        // text's own conversion decides.
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        const double a = std::fabs(d);
        const bool midpoint = (bits & 0x1FFFFFFFull) == 0x10000000ull;
        if (!integer && !midpoint && ((a > 1e-37 && a < 1e38) || d == 0)) {
            *static_cast<float*>(slot) = static_cast<float>(d);
            return 1;
        }
        char buf[40];
        std::string_view form;
        if (!NumberText(raw, buf, form)) return -1;
        return BaseFromText(slot, core::TypeOf<float>(), form) ? 1 : 0;
    }

    static bool LeafInto(void* slot, const TypeInfo& type, std::string_view text) {
        if (type.Kind() == TypeKind::Enum) return EnumFromText(slot, type, text);
        return BaseFromText(slot, type, text);   // a missing result leaves the fresh slot as it is
    }

    const TypeInfo& root_;
    const bool checkSurrogates_;
    void* rootSlot_ = nullptr;
    std::vector<Frame> frames_;
    int depth_ = 0;
    bool started_ = false;
    bool rootPresent_ = false;
};

}  // namespace

core::Value JSONParser::ParseText(const core::TypeInfo& type, std::string_view json) {
    if (type.Kind() == TypeKind::Struct && ShapeOf(type).usable && !HasBareControl(json)) {
        try {
            auto slot = type.NewSlot();
            // Texts decode in place, in a copy; a text of ASCII alone needs no check of its encoding.
            // The vector scans read whole aligned 16-byte blocks: the end is padded with a block of
            // zero bytes, so that none reads past the storage.
            thread_local std::string buffer;
            buffer.assign(json.data(), json.size());
            buffer.append(16, '\0');
            const bool ascii = IsAscii(json);
            Reader reader(type, !ascii || json.find("\\u") != std::string_view::npos);
            reader.setRootSlot(slot.get());
            rapidjson::InsituStringStream in(buffer.data());
            rapidjson::Reader parser;
            constexpr unsigned kFlags =
                rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
            const bool parsed = ascii ? !parser.Parse<kFlags>(in, reader).IsError()
                                      : !parser.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(in, reader).IsError();
            if (parsed) return reader.present() ? type.Load(slot.get()) : Value();
        } catch (const std::exception&) {
            // the tree's way decides
        }
    }
    auto map = DecodeToDic(std::string(json));
    if (!map) return Value();
    return ParseValue(type, &*map);
}

}  // namespace FrameWork::JSON
