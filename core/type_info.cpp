#include "core/type_info.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/failures.h"
#include "core/value.h"
#include "core/utf16.h"

namespace core {

namespace {

struct Registry {
  std::recursive_mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> by_type;
  std::unordered_map<std::string, const TypeInfo*> by_name;
  std::vector<const TypeInfo*> maps;
};

Registry& Reg() {
  static Registry* r = new Registry();  // never destroyed: descriptions outlive static objects
  return *r;
}

const char* KindText(Value::Kind k) {
  static const char* const names[] = {"none",   "bool",  "char",  "sbyte",  "byte", "short",
                                      "ushort", "int",   "uint",  "long",   "ulong", "float",
                                      "double", "string", "byte[]", "enum", "object"};
  return names[static_cast<int>(k)];
}

struct ModuleTable {
  std::mutex mutex;
  std::vector<std::unique_ptr<CodeModule>> modules;
  CodeModule* loading = nullptr;
};

ModuleTable& Modules() {
  static ModuleTable* t = new ModuleTable();
  return *t;
}

}  // namespace

// ---- detail --------------------------------------------------------------------------------

namespace detail {

void SetNames(TypeInfo& t, std::string_view raw) {
  std::string s(raw);
  for (const std::string anon : {"(anonymous namespace)::", "{anonymous}::"})
    for (std::size_t p; (p = s.find(anon)) != std::string::npos;) s.erase(p, anon.size());
  std::string full;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      full += '.';
      ++i;
    } else {
      full += s[i];
    }
  }
  int depth = 0;
  std::size_t split = std::string::npos;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (full[i] == '<') ++depth;
    else if (full[i] == '>') --depth;
    else if (full[i] == '.' && depth == 0) split = i;
  }
  std::string ns = split == std::string::npos ? "" : full.substr(0, split);
  std::string name = split == std::string::npos ? full : full.substr(split + 1);
  TypeInfoAccess::SetNames(t, full, ns, name);
}

const TypeInfo* Intern(const std::type_info& key, TypeInfo* (*make)()) {
  Registry& r = Reg();
  std::lock_guard<std::recursive_mutex> lock(r.mutex);
  auto it = r.by_type.find(std::type_index(key));
  if (it != r.by_type.end()) return it->second.get();
  std::unique_ptr<TypeInfo> made(make());
  auto again = r.by_type.find(std::type_index(key));
  if (again != r.by_type.end()) return again->second.get();
  const TypeInfo* t = made.get();
  r.by_type.emplace(std::type_index(key), std::move(made));
  if (!t->IsNullable() && !t->Referent()) r.by_name.emplace(t->FullName(), t);
  if (t->Kind() == TypeKind::Map) r.maps.push_back(t);
  return t;
}

bool Register(const TypeInfo& t) {
  if (!t.Module()) CodeModule::Current().Add(t);
  (void)t.DeclaredFields();  // describe now, so that the member types exist too
  return true;
}

void ThrowCast(const Value& v, const TypeInfo& target) {
  throw InvalidCastException(std::string("Cannot convert a value of kind ") + KindText(v.GetKind()) +
                             " to type " + target.FullName() + ".");
}

void ThrowOverflow(const TypeInfo& target) {
  throw OverflowException("Value was either too large or too small for " + target.FullName() + ".");
}

std::vector<std::string> SplitNames(std::string_view list) {
  std::vector<std::string> out;
  std::string cur;
  auto flush = [&] {
    std::size_t a = cur.find_first_not_of(" \t\r\n");
    std::size_t b = cur.find_last_not_of(" \t\r\n");
    out.push_back(a == std::string::npos ? std::string() : cur.substr(a, b - a + 1));
    cur.clear();
  };
  for (char c : list) {
    if (c == ',') flush();
    else cur += c;
  }
  flush();
  return out;
}

const char* PrimitiveName(TypeKind k) {
  switch (k) {
    case TypeKind::Bool: return "bool";
    case TypeKind::Char: return "char";
    case TypeKind::SByte: return "sbyte";
    case TypeKind::Byte: return "byte";
    case TypeKind::Int16: return "short";
    case TypeKind::UInt16: return "ushort";
    case TypeKind::Int32: return "int";
    case TypeKind::UInt32: return "uint";
    case TypeKind::Int64: return "long";
    case TypeKind::UInt64: return "ulong";
    case TypeKind::Float: return "float";
    case TypeKind::Double: return "double";
    default: return "?";
  }
}

}  // namespace detail

// ---- building ------------------------------------------------------------------------------

FieldInfo& TypeInfoAccess::AddField(TypeInfo& t, bool property) {
  auto f = std::make_unique<FieldInfo>();
  f->declaring_ = &t;
  f->property_ = property;
  int index = 0;
  for (const auto& g : t.field_store_)
    if (g->property_ == property) ++index;
  f->index_ = index;
  t.field_store_.push_back(std::move(f));
  return *t.field_store_.back();
}

MethodInfo& TypeInfoAccess::AddMethod(TypeInfo& t) {
  auto m = std::make_unique<MethodInfo>();
  m->declaring_ = &t;
  t.method_store_.push_back(std::move(m));
  return *t.method_store_.back();
}

void TypeInfoAccess::AddEnumMembers(TypeInfo& t, std::string_view names, const std::int64_t* values,
                                    std::size_t n) {
  std::vector<std::string> list = detail::SplitNames(names);
  for (std::size_t i = 0; i < n && i < list.size(); ++i) t.enum_members_.push_back({list[i], values[i]});
}

void TypeInfoAccess::AddTypeMarker(TypeInfo& t, Marker m) { t.markers_.push_back(std::move(m)); }

void TypeInfoAccess::AddCtor(TypeInfo& t, std::vector<const TypeInfo*> params,
                             std::shared_ptr<void> (*make)(std::span<const Value>)) {
  t.ctors_.push_back({std::move(params), make});
}

template <>
TypeInfo* TypeMaker<Value>::Make() {
  TypeInfo* t = TypeInfoAccess::New();
  TypeInfoAccess::Basic<Value>(*t, TypeKind::Object);
  TypeInfoAccess::SetNames(*t, "object", "", "object");
  SlotOps& o = TypeInfoAccess::Ops(*t);
  detail::FillCommonOps<Value>(o);
  o.load = [](const TypeInfo&, const void* s) -> Value { return *static_cast<const Value*>(s); };
  o.store = [](const TypeInfo&, void* s, const Value& v) { *static_cast<Value*>(s) = v; };
  return t;
}

namespace {
// The built-in types exist from the start, so that their names resolve before first use.
[[maybe_unused]] const bool kBuiltins = [] {
  TypeOf<bool>(); TypeOf<char16_t>(); TypeOf<std::int8_t>(); TypeOf<std::uint8_t>();
  TypeOf<std::int16_t>(); TypeOf<std::uint16_t>(); TypeOf<std::int32_t>(); TypeOf<std::uint32_t>();
  TypeOf<std::int64_t>(); TypeOf<std::uint64_t>(); TypeOf<float>(); TypeOf<double>();
  TypeOf<std::string>(); TypeOf<NullableString>(); TypeOf<Value>();
  TypeOf<std::vector<bool>>(); TypeOf<std::vector<char16_t>>(); TypeOf<std::vector<std::int8_t>>();
  TypeOf<std::vector<std::uint8_t>>(); TypeOf<std::vector<std::int16_t>>();
  TypeOf<std::vector<std::uint16_t>>(); TypeOf<std::vector<std::int32_t>>();
  TypeOf<std::vector<std::uint32_t>>(); TypeOf<std::vector<std::int64_t>>();
  TypeOf<std::vector<std::uint64_t>>(); TypeOf<std::vector<float>>(); TypeOf<std::vector<double>>();
  TypeOf<std::vector<std::string>>(); TypeOf<std::vector<Value>>();
  TypeOf<List<bool>>(); TypeOf<List<std::int32_t>>(); TypeOf<List<std::int64_t>>();
  TypeOf<List<float>>(); TypeOf<List<double>>(); TypeOf<List<std::string>>(); TypeOf<List<Value>>();
  return true;
}();
}  // namespace

// ---- FieldInfo, MethodInfo ------------------------------------------------------------------

const Marker* FieldInfo::FindMarker(const TypeInfo& type) const {
  for (const Marker& m : markers_)
    if (m.type == &type) return &m;
  return nullptr;
}

Value FieldInfo::GetValue(const void* instance) const {
  if (addr_) return type_->Load(addr_(*this, const_cast<void*>(instance)));
  if (get_) return get_(*this, instance);
  throw InvalidOperationException("The property " + name_ + " cannot be read.");
}

void FieldInfo::SetValue(void* instance, const Value& value) const {
  if (addr_) {
    type_->Store(addr_(*this, instance), value);
    return;
  }
  if (set_) {
    set_(*this, instance, value);
    return;
  }
  throw InvalidOperationException("The property " + name_ + " has no setter.");
}

Value MethodInfo::Invoke(void* instance, std::span<const Value> args) const {
  return invoke_(*this, instance, args);
}

namespace detail {
void CheckArgCount(const MethodInfo& m, std::size_t given) {
  if (given != m.Parameters().size())
    throw ArgumentException("Parameter count mismatch: " + m.Name() + " takes " +
                            std::to_string(m.Parameters().size()) + ", given " + std::to_string(given) + ".");
}
}  // namespace detail

// ---- TypeInfo -------------------------------------------------------------------------------

bool TypeInfo::IsClass() const noexcept {
  switch (kind_) {
    case TypeKind::String: case TypeKind::Object: case TypeKind::Class: case TypeKind::Array:
    case TypeKind::List: case TypeKind::Map:
      return true;
    default:
      return false;
  }
}

bool TypeInfo::Is(const TypeInfo& other) const noexcept {
  if (referent_) return referent_->Is(other);
  for (const TypeInfo* t = this; t; t = t->base_)
    if (t == &other) return true;
  return false;
}

const TypeInfo* TypeInfo::MapType(const TypeInfo& key, const TypeInfo& value) {
  Registry& r = Reg();
  std::lock_guard<std::recursive_mutex> lock(r.mutex);
  const TypeInfo* hashed = nullptr;
  for (const TypeInfo* m : r.maps) {
    if (m->key_ == &key && m->element_ == &value) {
      if (m->ordered_map_) return m;
      if (!hashed) hashed = m;
    }
  }
  return hashed;
}

void TypeInfo::EnsureDescribed() const {
  std::call_once(described_, [this] {
    if (describe_) describe_(const_cast<TypeInfo&>(*this));
    for (const auto& f : field_store_) (f->property_ ? properties_ : fields_).push_back(f.get());
    for (const auto& m : method_store_) methods_.push_back(m.get());
    for (const FieldInfo* f : fields_)
      if (f->public_ && !f->static_) public_fields_.push_back(f);
    if (base_) {
      const auto& inherited = base_->Fields();
      public_fields_.insert(public_fields_.end(), inherited.begin(), inherited.end());
    }
    enum_by_value_ = enum_members_;
    std::stable_sort(enum_by_value_.begin(), enum_by_value_.end(),
                     [](const EnumMember& a, const EnumMember& b) { return a.value < b.value; });
  });
}

const std::vector<const FieldInfo*>& TypeInfo::DeclaredFields() const {
  EnsureDescribed();
  return fields_;
}
const std::vector<const FieldInfo*>& TypeInfo::DeclaredProperties() const {
  EnsureDescribed();
  return properties_;
}
const std::vector<const MethodInfo*>& TypeInfo::DeclaredMethods() const {
  EnsureDescribed();
  return methods_;
}
const std::vector<const FieldInfo*>& TypeInfo::Fields() const {
  EnsureDescribed();
  return public_fields_;
}

namespace {
bool Matches(bool is_public, bool is_static, unsigned filter) {
  bool access = is_public ? (filter & kPublic) : (filter & kNonPublic);
  bool scope = is_static ? (filter & kStatic) : (filter & kInstance);
  return access && scope;
}
}  // namespace

std::vector<const FieldInfo*> TypeInfo::GetFields(unsigned filter) const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo* f : t->DeclaredFields())
      if (Matches(f->public_, f->static_, filter)) out.push_back(f);
  return out;
}

std::vector<const FieldInfo*> TypeInfo::GetProperties(unsigned filter) const {
  std::vector<const FieldInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo* f : t->DeclaredProperties())
      if (Matches(f->public_, f->static_, filter)) out.push_back(f);
  return out;
}

std::vector<const FieldInfo*> TypeInfo::FieldsBaseFirst() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base_) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const FieldInfo* f : (*it)->DeclaredFields())
      if (f->public_ && !f->static_) out.push_back(f);
  return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view name, unsigned filter) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo* f : t->DeclaredFields())
      if (f->name_ == name && Matches(f->public_, f->static_, filter)) return f;
  return nullptr;
}

const FieldInfo* TypeInfo::FindProperty(std::string_view name, unsigned filter) const {
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const FieldInfo* f : t->DeclaredProperties())
      if (f->name_ == name && Matches(f->public_, f->static_, filter)) return f;
  return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::FindMethods(std::string_view name, unsigned filter) const {
  std::vector<const MethodInfo*> out;
  for (const TypeInfo* t = this; t; t = t->base_)
    for (const MethodInfo* m : t->DeclaredMethods())
      if (m->Name() == name && Matches(m->IsPublic(), m->IsStatic(), filter)) out.push_back(m);
  return out;
}

const std::vector<Marker>& TypeInfo::Markers() const {
  EnsureDescribed();
  return markers_;
}

const std::vector<EnumMember>& TypeInfo::EnumMembers() const {
  EnsureDescribed();
  return enum_members_;
}

const std::vector<EnumMember>& TypeInfo::EnumMembersByValue() const {
  EnsureDescribed();
  return enum_by_value_;
}

const std::string* TypeInfo::EnumName(std::int64_t value) const {
  for (const EnumMember& m : EnumMembers())
    if (m.value == value) return &m.name;
  return nullptr;
}

std::optional<std::int64_t> TypeInfo::EnumParse(std::string_view name, bool ignore_case) const {
  for (const EnumMember& m : EnumMembers())
    if (ignore_case ? AsciiEqualsIgnoreCase(m.name, name) : m.name == name) return m.value;
  return std::nullopt;
}

bool TypeInfo::CanCreate() const noexcept {
  if (kind_ == TypeKind::Class || kind_ == TypeKind::Struct) return ops_.new_object != nullptr;
  return true;
}

Value TypeInfo::CreateInstance() const {
  if (kind_ == TypeKind::Class || kind_ == TypeKind::Struct) {
    if (!ops_.new_object) return Value();
    return Value(ObjectRef{ops_.new_object(), this});
  }
  std::shared_ptr<void> slot = ops_.new_slot();
  return ops_.load(*this, slot.get());
}

Value TypeInfo::Construct(std::span<const Value> args) const {
  if (args.empty() && ops_.new_object) return Value(ObjectRef{ops_.new_object(), this});
  EnsureDescribed();
  for (const Ctor& c : ctors_) {
    if (c.params.size() != args.size()) continue;
    try {
      return Value(ObjectRef{c.make(args), this});
    } catch (const InvalidCastException&) {
    } catch (const OverflowException&) {
    }
  }
  throw InvalidOperationException("No constructor of " + full_name_ + " takes " +
                                  std::to_string(args.size()) + " argument(s) of these kinds.");
}

Value TypeInfo::GetElement(const void* slot, std::size_t i) const { return ops_.get_element(slot, i); }

std::shared_ptr<void> TypeInfo::SlotObject(const void* slot, const TypeInfo*& dynamic_type) const {
  dynamic_type = nullptr;
  if (!ops_.slot_object) return nullptr;
  return ops_.slot_object(slot, dynamic_type);
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo& target) const {
  if (referent_) return referent_->UpcastTo(object, target);
  void* p = object;
  for (const TypeInfo* t = this; t; t = t->base_) {
    if (t == &target) return p;
    if (!t->ops_.to_base) return nullptr;
    p = t->ops_.to_base(p);
  }
  return nullptr;
}

const TypeInfo* TypeInfo::FindByName(std::string_view full_name) {
  Registry& r = Reg();
  std::lock_guard<std::recursive_mutex> lock(r.mutex);
  auto it = r.by_name.find(std::string(full_name));
  return it == r.by_name.end() ? nullptr : it->second;
}

const TypeInfo* TypeInfo::Find(const std::type_info& cpp_type) {
  Registry& r = Reg();
  std::lock_guard<std::recursive_mutex> lock(r.mutex);
  auto it = r.by_type.find(std::type_index(cpp_type));
  return it == r.by_type.end() ? nullptr : it->second.get();
}

// ---- CodeModule -----------------------------------------------------------------------------

CodeModule::CodeModule(std::string name) : name_(std::move(name)) {}

void CodeModule::Add(const TypeInfo& type) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(types_.begin(), types_.end(), &type) != types_.end()) return;
    types_.push_back(&type);
  }
  std::lock_guard<std::recursive_mutex> lock(Reg().mutex);
  if (!type.module_) const_cast<TypeInfo&>(type).module_ = this;
}

const TypeInfo* CodeModule::GetType(std::string_view full_name, bool ignore_case) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const TypeInfo* t : types_)
    if (ignore_case ? AsciiEqualsIgnoreCase(t->FullName(), full_name) : t->FullName() == full_name) return t;
  return nullptr;
}

std::vector<const TypeInfo*> CodeModule::Types() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return types_;
}

CodeModule& CodeModule::Named(std::string_view name) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  for (const auto& m : t.modules)
    if (m->name_ == name) return *m;
  t.modules.push_back(std::make_unique<CodeModule>(std::string(name)));
  return *t.modules.back();
}

std::vector<CodeModule*> CodeModule::Loaded() {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::vector<CodeModule*> list;
  list.reserve(t.modules.size());
  for (const auto& m : t.modules) list.push_back(m.get());
  return list;
}

CodeModule& CodeModule::Default() {
  static CodeModule& root = Named("Root");
  return root;
}

CodeModule& CodeModule::Current() {
  CodeModule* loading;
  {
    ModuleTable& t = Modules();
    std::lock_guard<std::mutex> lock(t.mutex);
    loading = t.loading;
  }
  return loading ? *loading : Default();
}

CodeModule::LoadingScope::LoadingScope(CodeModule& module) {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  previous_ = t.loading;
  t.loading = &module;
}

CodeModule::LoadingScope::~LoadingScope() {
  ModuleTable& t = Modules();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.loading = previous_;
}

}  // namespace core
