// Field arithmetic of configuration values and field-by-field copies of rows.
#include "config/config_utils.h"
#include "config/row_access.h"
#include "core/failures.h"

namespace QuarnCore {
namespace {

using Tag = FieldValue::Tag;

// A row value is classed by the object it holds, so a derived row stored in a base-typed field
// counts as its own class; anything else goes by the declared type.
ConfigType RowClass(const FieldValue& v) { return v.row ? RowTypes::TypeOf(*v.row) : v.type; }

// Exactly the same runtime type: the same carrier, declared kind, type and array depth.
bool SameType(const FieldValue& a, const FieldValue& b) {
    // Depth takes part in the test, so an int[] and an int[][] differ although their element kind
    // and type agree.
    if (a.tag != b.tag || a.kind != b.kind || a.depth != b.depth) return false;
    if (a.tag == Tag::Row) return RowClass(a) == RowClass(b);
    return a.type == b.type;
}

// Combines two single values; ConfigOperator uses it for whole scalars and for the elements of
// arrays and lists. Unlike ConfigOperator, which returns the first value when one is missing, it
// throws on a missing element.
FieldValue Base(const FieldValue& a, const FieldValue& b, OperatorCode code) {
    if (a.IsNone() || b.IsNone()) throw core::NullReferenceException("Object reference not set to an instance of an object.");
    // Tested before SameType so that Set can replace a row element with one of another derived
    // class; the arithmetic codes leave rows as they are.
    if (a.tag == Tag::Row && b.tag == Tag::Row) return code == OperatorCode::Set ? b : a;
    if (!SameType(a, b)) return a;
    if (code == OperatorCode::Set) return b;
    FieldValue r = a;
    // The carriers are wider than some kinds, so Int, UInt and Float are narrowed first to pick
    // the overload of their own width. For Int, 2147483647 Add 1 thus wraps to -2147483648 instead
    // of being stored as 2147483648.
    switch (a.kind) {
        case CellKind::Int:
            r.i = OperatorMath::Combine(static_cast<int32_t>(a.i), static_cast<int32_t>(b.i), code);
            return r;
        case CellKind::Long: r.i = OperatorMath::Combine(a.i, b.i, code); return r;
        case CellKind::UInt:
            r.u = OperatorMath::Combine(static_cast<uint32_t>(a.u), static_cast<uint32_t>(b.u), code);
            return r;
        case CellKind::ULong: r.u = OperatorMath::Combine(a.u, b.u, code); return r;
        case CellKind::Float:
            r.d = OperatorMath::Combine(static_cast<float>(a.d), static_cast<float>(b.d), code);
            return r;
        case CellKind::Double: r.d = OperatorMath::Combine(a.d, b.d, code); return r;
        case CellKind::String:
            // Kind names the element, so an array or list of strings has this kind too; only the
            // tag tells that s is in use.
            if (a.tag != Tag::String) return a;
            r.s = OperatorMath::CombineText(a.s, b.s, code);
            return r;
        default: return a;
    }
}

// Recurses until depth 1, where the elements are scalars. With Add, {1,2,3} and {10,20} give
// {11,22,3}: the tail comes from the longer side, whichever operand that is.
FieldValue Arrays(const FieldValue& a, const FieldValue& b, OperatorCode code) {
    FieldValue r = a;
    size_t shorter = std::min(a.items.size(), b.items.size());
    r.items.clear();
    r.items.reserve(std::max(a.items.size(), b.items.size()));
    for (size_t i = 0; i < shorter; ++i) {
        const FieldValue& x = a.items[i];
        const FieldValue& y = b.items[i];
        if (a.depth > 1) {
            if (x.IsNone() || y.IsNone())
                throw core::NullReferenceException("Object reference not set to an instance of an object.");
            r.items.push_back(Arrays(x, y, code));
        } else {
            r.items.push_back(Base(x, y, code));
        }
    }
    const FieldValue& longer = a.items.size() >= b.items.size() ? a : b;
    for (size_t i = shorter; i < longer.items.size(); ++i) r.items.push_back(longer.items[i]);
    return r;
}

}  // namespace

FieldValue ConfigUtils::ConfigOperator(const FieldValue& a, const FieldValue& b, OperatorCode operatorCode) {
    if (a.IsNone() || b.IsNone()) return a;
    if (!SameType(a, b)) return a;
    if (a.tag == Tag::Array) return Arrays(a, b, operatorCode);
    if (a.tag != Tag::List) return Base(a, b, operatorCode);
    FieldValue r = a;
    r.items.clear();
    size_t shorter = std::min(a.items.size(), b.items.size());
    for (size_t i = 0; i < shorter; ++i) r.items.push_back(Base(a.items[i], b.items[i], operatorCode));
    const FieldValue& longer = a.items.size() >= b.items.size() ? a : b;
    for (size_t i = shorter; i < longer.items.size(); ++i) r.items.push_back(longer.items[i]);
    return r;
}

// Copies the fields that Describe lists for type, so both rows must be of that class or derive
// from it.
void ConfigUtils::CopyFields(ConfigType type, const Config& from, Config& to) {
    for (const RowField& f : RowTypes::Describe(type).fields) RowTypes::Set(to, f, RowTypes::Get(from, f));
}

// The copy has the runtime class of cfg, not the class of the pointer; null gives null.
ConfigPtr ConfigUtils::DeepCopyRow(const ConfigPtr& cfg) {
    if (!cfg) return nullptr;
    ConfigType type = RowTypes::TypeOf(*cfg);
    ConfigPtr copy = RowTypes::New(type);
    if (!copy)
        throw core::InvalidOperationException("No parameterless constructor defined for " + RowTypes::FullName(type) + ".");
    CopyFields(type, *cfg, *copy);
    return copy;
}

}  // namespace QuarnCore
