#include "config/row_type.h"

#include <mutex>
#include <unordered_map>

#include "config/row_access.h"
#include "core/failures.h"

namespace QuarnCore {

CellKind CellKindOf(core::TypeKind k) {
    using core::TypeKind;
    switch (k) {
        case TypeKind::Bool: return CellKind::Bool;
        case TypeKind::Char: return CellKind::Char;
        case TypeKind::SByte: return CellKind::SByte;
        case TypeKind::Byte: return CellKind::Byte;
        case TypeKind::Int16: return CellKind::Short;
        case TypeKind::UInt16: return CellKind::UShort;
        case TypeKind::Int32: return CellKind::Int;
        case TypeKind::UInt32: return CellKind::UInt;
        case TypeKind::Int64: return CellKind::Long;
        case TypeKind::UInt64: return CellKind::ULong;
        case TypeKind::Float: return CellKind::Float;
        case TypeKind::Double: return CellKind::Double;
        case TypeKind::String: return CellKind::String;
        case TypeKind::Enum: return CellKind::Enum;
        case TypeKind::Class: return CellKind::Row;
        default: return CellKind::None;
    }
}

namespace {

using core::TypeInfo;
using core::TypeKind;

CellKind ScalarKind(const TypeInfo& t) {
    if (t.Kind() == TypeKind::Class) return t.Is(core::TypeOf<Config>()) ? CellKind::Row : CellKind::None;
    return CellKindOf(t.Kind());
}

const char* KindName(CellKind k) {
    switch (k) {
        case CellKind::SByte: return "sbyte";
        case CellKind::Byte: return "byte";
        case CellKind::Short: return "short";
        case CellKind::UShort: return "ushort";
        case CellKind::Int: return "int";
        case CellKind::UInt: return "uint";
        case CellKind::Long: return "long";
        case CellKind::ULong: return "ulong";
        case CellKind::Float: return "float";
        case CellKind::Double: return "double";
        case CellKind::Bool: return "bool";
        case CellKind::Char: return "char";
        case CellKind::String: return "string";
        case CellKind::Enum: return "enum";
        default: return "";
    }
}

std::unique_ptr<RowType> Build(ConfigType type) {
    auto row = std::make_unique<RowType>();
    row->type = type;
    row->simpleName = type->Name();
    row->fullName = type->FullName();
    row->base = type->BaseType();
    row->isAbstract = type->IsAbstract();
    row->isConfig = type->Kind() == TypeKind::Class && type->Is(core::TypeOf<Config>());
    const auto& fields = type->Fields();
    row->fields.reserve(fields.size());
    for (const core::FieldInfo* f : fields) {
        RowField rf;
        rf.name = f->Name();
        rf.readonly = f->IsReadOnly();
        rf.declaringType = &f->DeclaringType();
        rf.type = &f->FieldType();
        rf.info = f;
        rf.shape = RowTypes::ShapeOf(rf.type);
        if (const auto* c = f->GetMarker<ConfigCommentAttribute>()) rf.comment = c->comment;
        rf.asset = f->HasMarker<ConfigAssetAttribute>() && rf.shape.columnType.find("string") != std::string::npos;
        const TypeInfo* e = rf.type;
        for (int d = 0; d < 3 && e->Kind() == TypeKind::Array; ++d) e = e->ElementType();
        if (e == rf.type && (e->Kind() == TypeKind::List || e->Kind() == TypeKind::Map))
            e = e->Kind() == TypeKind::Map ? e->KeyType() : e->ElementType();
        if (e && e->Kind() == TypeKind::Class && e->Is(core::TypeOf<Config>())) rf.refElement = e;
        row->fields.push_back(std::move(rf));
    }
    for (const RowField& f : row->fields) row->byName.emplace(f.name, &f);   // the first (own) of a name wins
    for (const core::FieldInfo* f : type->FieldsBaseFirst()) {
        if (!f->IsReadOnly()) continue;
        for (const RowField& rf : row->fields)
            if (rf.info == f) row->exportColumns.push_back(&rf);
    }
    return row;
}

}  // namespace

namespace RowTypes {

const RowType& Describe(ConfigType type) {
    // Descriptions live for the whole process: a per-thread note of the last one saves the lock.
    thread_local const RowType* last = nullptr;
    if (last && last->type == type) return *last;
    static std::mutex lock;
    static std::unordered_map<ConfigType, std::unique_ptr<RowType>> described;
    std::lock_guard<std::mutex> guard(lock);
    auto it = described.find(type);
    if (it == described.end()) it = described.emplace(type, Build(type)).first;
    last = it->second.get();
    return *last;
}

std::string SimpleName(ConfigType type) { return type ? type->Name() : std::string(); }
std::string FullName(ConfigType type) { return type ? type->FullName() : std::string(); }
ConfigType ByFullName(std::string_view fullName) { return TypeInfo::FindByName(fullName); }

ConfigPtr New(ConfigType type) {
    if (!type || !type->CanCreate() || type->Kind() != TypeKind::Class) return nullptr;
    core::Value made = type->CreateInstance();
    if (!made.IsObject()) return nullptr;
    return made.AsObject().As<Config>();
}

ConfigType TypeOf(const Config& row) {
    // A few recent classes per thread, keyed by their C++ type, before the registry's locked search.
    struct Seen {
        const std::type_info* cpp;
        const TypeInfo* type;
    };
    thread_local Seen seen[4] = {};
    thread_local unsigned next = 0;
    const std::type_info& cpp = typeid(row);
    for (const Seen& s : seen)
        if (s.cpp == &cpp) return s.type;
    const TypeInfo* t = TypeInfo::Find(cpp);
    if (!t) throw core::InvalidOperationException(std::string("the row class ") + cpp.name() + " is not declared");
    seen[next++ % 4] = Seen{&cpp, t};
    return t;
}

ColumnShape ShapeOf(ConfigType fieldType) {
    ColumnShape s;
    const TypeInfo* t = fieldType;
    while (t->Kind() == TypeKind::Array && s.depth < 3) {
        t = t->ElementType();
        ++s.depth;
    }
    if (t->Kind() == TypeKind::Array) return {};
    if (s.depth == 0 && t->Kind() == TypeKind::List) {
        s.list = true;
        t = t->ElementType();
        if (t->Kind() == TypeKind::Array || t->Kind() == TypeKind::List) return {};
    }
    s.kind = ScalarKind(*t);
    if (s.kind == CellKind::None) return {};
    s.element = t;
    s.columnType = s.kind == CellKind::Row ? t->Name() : KindName(s.kind);
    for (int d = 0; d < s.depth; ++d) s.columnType += "[]";
    if (s.list) s.columnType += "List";
    return s;
}

void* Slot(Config& row, const RowField& field) {
    const TypeInfo* dyn = TypeOf(row);
    void* most = dynamic_cast<void*>(&row);
    void* object = dyn->UpcastTo(most, *field.declaringType);
    if (!object) throw core::InvalidCastException("the row is not a " + field.declaringType->FullName());
    return field.info->Address(object);
}

const void* Slot(const Config& row, const RowField& field) { return Slot(const_cast<Config&>(row), field); }

}  // namespace RowTypes
}  // namespace QuarnCore
