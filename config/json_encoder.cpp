#include "config/json_encoder.h"

#include "core/codec_support.h"
#include "config/j_scriptable_object_data_wraper.h"
#include "config/serialize_field.h"
#include "config/json_text.h"
#include "core/type_of.h"
#include "core/value.h"

namespace FrameWork::JSON {
namespace {

using core::TypeInfo;
using core::TypeKind;

class Encoder {
public:
    explicit Encoder(std::string& out) : out_(out) {}
    // A slot of declared type t; the run-time type decides the form.
    void Slot(const void* slot, const TypeInfo& t, int depth);

private:
    void Members(const void* object, const TypeInfo& t, int depth);
    void Key(const void* slot, const TypeInfo& t);
    std::string& out_;
};

void Encoder::Key(const void* slot, const TypeInfo& t) {
    switch (t.Kind()) {
        case TypeKind::String: {
            if (t.IsNullable()) {
                const auto& s = *static_cast<const core::NullableString*>(slot);
                AppendJsonString(out_, s ? *s : std::string());
            } else {
                AppendJsonString(out_, *static_cast<const std::string*>(slot));
            }
            return;
        }
        case TypeKind::Char:
        case TypeKind::Enum:
        case TypeKind::Bool:
            Slot(slot, t, 0);  // already a JSON string
            return;
        default: {
            std::string number;
            Encoder(number).Slot(slot, t, 0);
            AppendJsonString(out_, number);
        }
    }
}

void Encoder::Members(const void* object, const TypeInfo& t, int depth) {
    out_.push_back('{');
    bool first = true;
    for (const core::FieldInfo* f : JSONEncoder::_getUsefulFieldInfos(t)) {
        if (f->Name() == "_status" || f->Name() == "_innerJsonValue") {
            if (IsSettingsAsset(t)) continue;
        }
        if (!first) out_.push_back(',');
        first = false;
        AppendJsonString(out_, f->Name());
        out_.push_back(':');
        const void* holder = t.Kind() == TypeKind::Class ? t.UpcastTo(const_cast<void*>(object), f->DeclaringType()) : object;
        if (const void* fs = f->Address(holder)) {
            Slot(fs, f->FieldType(), depth + 1);
        } else {
            auto tmp = f->FieldType().NewSlot();
            f->FieldType().Store(tmp.get(), f->GetValue(holder));
            Slot(tmp.get(), f->FieldType(), depth + 1);
        }
    }
    out_.push_back('}');
}

void Encoder::Slot(const void* slot, const TypeInfo& t, int depth) {
    if (depth > JSONEncoder::kMaxDepth) codec::ThrowFormat("JSONEncoder: nesting deeper than " + std::to_string(JSONEncoder::kMaxDepth));
    switch (t.Kind()) {
        case TypeKind::Bool: out_ += *static_cast<const bool*>(slot) ? "\"True\"" : "\"False\""; return;
        case TypeKind::Char: AppendJsonString(out_, codec::ToUtf8(std::u16string(1, *static_cast<const char16_t*>(slot)))); return;
        case TypeKind::SByte: AppendJsonInteger(out_, *static_cast<const int8_t*>(slot)); return;
        case TypeKind::Byte: AppendJsonInteger(out_, *static_cast<const uint8_t*>(slot)); return;
        case TypeKind::Int16: AppendJsonInteger(out_, *static_cast<const int16_t*>(slot)); return;
        case TypeKind::UInt16: AppendJsonInteger(out_, *static_cast<const uint16_t*>(slot)); return;
        case TypeKind::Int32: AppendJsonInteger(out_, *static_cast<const int32_t*>(slot)); return;
        case TypeKind::UInt32: AppendJsonInteger(out_, *static_cast<const uint32_t*>(slot)); return;
        case TypeKind::Int64: AppendJsonInteger(out_, *static_cast<const int64_t*>(slot)); return;
        case TypeKind::UInt64: AppendJsonUnsigned(out_, *static_cast<const uint64_t*>(slot)); return;
        case TypeKind::Float: AppendJsonFloat(out_, *static_cast<const float*>(slot)); return;
        case TypeKind::Double: AppendJsonDouble(out_, *static_cast<const double*>(slot)); return;
        case TypeKind::String:
            if (t.IsNullable()) {
                const auto& s = *static_cast<const core::NullableString*>(slot);
                if (s) AppendJsonString(out_, *s);
                else out_ += "null";
            } else {
                AppendJsonString(out_, *static_cast<const std::string*>(slot));
            }
            return;
        case TypeKind::Enum: {
            const int64_t v = t.EnumGet(slot);
            const std::string* name = t.EnumName(v);
            if (name) AppendJsonString(out_, *name);
            else AppendJsonString(out_, std::to_string(v));
            return;
        }
        case TypeKind::Object: {
            const core::Value& v = *static_cast<const core::Value*>(slot);
            const TypeInfo* rt = v.Type();
            if (!rt) {
                out_ += "null";
                return;
            }
            auto tmp = rt->NewSlot();
            rt->Store(tmp.get(), v);
            Slot(tmp.get(), *rt, depth + 1);
            return;
        }
        case TypeKind::Struct: {
            if (&t == &core::TypeOf<engine::Rect>()) {
                const auto& r = *static_cast<const engine::Rect*>(slot);
                out_ += "{\"x\":"; AppendJsonFloat(out_, r.x);
                out_ += ",\"y\":"; AppendJsonFloat(out_, r.y);
                out_ += ",\"width\":"; AppendJsonFloat(out_, r.width);
                out_ += ",\"height\":"; AppendJsonFloat(out_, r.height);
                out_.push_back('}');
                return;
            }
            if (&t == &core::TypeOf<engine::Color>()) {
                const auto& c = *static_cast<const engine::Color*>(slot);
                out_ += "{\"r\":"; AppendJsonFloat(out_, c.r);
                out_ += ",\"g\":"; AppendJsonFloat(out_, c.g);
                out_ += ",\"b\":"; AppendJsonFloat(out_, c.b);
                out_ += ",\"a\":"; AppendJsonFloat(out_, c.a);
                out_.push_back('}');
                return;
            }
            if (&t == &core::TypeOf<engine::Color32>()) {
                const auto& c = *static_cast<const engine::Color32*>(slot);
                out_ += "{\"r\":"; AppendJsonInteger(out_, c.r);
                out_ += ",\"g\":"; AppendJsonInteger(out_, c.g);
                out_ += ",\"b\":"; AppendJsonInteger(out_, c.b);
                out_ += ",\"a\":"; AppendJsonInteger(out_, c.a);
                out_.push_back('}');
                return;
            }
            Members(slot, t, depth);
            return;
        }
        case TypeKind::Array:
        case TypeKind::List: {
            const TypeInfo& et = *t.ElementType();
            const size_t n = t.Count(slot);
            out_.push_back('[');
            for (size_t i = 0; i < n; ++i) {
                if (i) out_.push_back(',');
                if (const void* es = t.ElementAt(slot, i)) {
                    Slot(es, et, depth + 1);
                } else {
                    auto tmp = et.NewSlot();
                    et.Store(tmp.get(), t.GetElement(slot, i));
                    Slot(tmp.get(), et, depth + 1);
                }
            }
            out_.push_back(']');
            return;
        }
        case TypeKind::Map: {
            const TypeInfo& kt = *t.KeyType();
            const TypeInfo& vt = *t.ElementType();
            out_.push_back('[');
            bool first = true;
            t.ForEachEntry(slot, [&](const void* key, const void* value) {
                if (!first) out_.push_back(',');
                first = false;
                out_.push_back('{');
                Key(key, kt);
                out_.push_back(':');
                Slot(value, vt, depth + 1);
                out_.push_back('}');
            });
            out_.push_back(']');
            return;
        }
        case TypeKind::Class: {
            const TypeInfo* dynamic = nullptr;
            std::shared_ptr<void> object = t.SlotObject(slot, dynamic);
            if (!object) {
                out_ += "null";
                return;
            }
            // A settings asset held by the field is written out; one the field only refers to
            // (engine::Ref) is written as a reference, as every other engine object is.
            if (!t.Referent() && IsSettingsAsset(*dynamic)) {
                Members(object.get(), *dynamic, depth);
                return;
            }
            const TypeInfo& objectBase = core::TypeOf<engine::Object>();
            if (dynamic->Is(objectBase)) {
                auto* o = static_cast<engine::Object*>(dynamic->UpcastTo(object.get(), objectBase));
                const std::string json = JScriptableObjectDataWraper::EncodeJSON(o);
                out_ += json.empty() ? std::string_view("null") : std::string_view(json);
                return;
            }
            // Plain classes have no JSON form of their own.
            out_ += "null";
            return;
        }
    }
}

}  // namespace

std::vector<const core::FieldInfo*> JSONEncoder::_getUsefulFieldInfos(const core::TypeInfo& type) {
    std::vector<const core::FieldInfo*> out = type.Fields();
    for (const core::FieldInfo* f : type.GetFields(core::kNonPublic | core::kInstance))
        if (!f->IsPublic() && f->HasMarker<SerializeField>()) out.push_back(f);
    return out;
}

std::string JSONEncoder::ToJSON(const core::Value& obj) {
    std::string out;
    const TypeInfo* t = obj.Type();
    if (!t) return "null";
    auto slot = t->NewSlot();
    t->Store(slot.get(), obj);
    Encoder(out).Slot(slot.get(), *t, 0);
    return out;
}

std::string JSONEncoder::ToJSON(const core::Value& obj, const core::NullableString& JsonHeadTag) {
    if (!JsonHeadTag || JsonHeadTag->empty()) return ToJSON(obj);
    return InsertJsonHeadTag(*JsonHeadTag, ToJSON(obj));
}

std::string JSONEncoder::ToJSON(const core::Value& obj, bool useDefaultJsonHeadTag) {
    if (!useDefaultJsonHeadTag) return ToJSON(obj);
    const TypeInfo* t = obj.Type();
    if (!t) codec::ThrowArgumentNull("JSONEncoder.ToJSON: the default head line needs an object");
    return InsertJsonHeadTag(DefaultHeadTag(*t), ToJSON(obj));
}

std::string JSONEncoder::DefaultHeadTag(const core::TypeInfo& type) {
    const std::string module = type.Module() ? type.Module()->Name() : std::string();
    const std::string ns = type.Namespace().empty() ? std::string(" ") : type.Namespace();
    return module + "::" + ns + "::" + type.Name();
}

}  // namespace FrameWork::JSON
