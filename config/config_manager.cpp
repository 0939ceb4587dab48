#include "config/config_manager.h"

#include <algorithm>
#include <atomic>

#include "config/cell_text.h"
#include "config/config_utils.h"
#include "config/table_binary.h"
#include "config/table_text.h"
#include "core/failures.h"

namespace QuarnCore {

ConfigManager* ConfigManager::_instance = nullptr;
std::mutex ConfigManager::_iLock;
bool ConfigManager::_init = false;

namespace {

// The store forgotten by the last Reset stays alive until the next one, so that a reference taken
// just before a Reset (the application root resets the store as it starts) is not left dangling.
std::unique_ptr<ConfigManager>& Owned() {
    static std::unique_ptr<ConfigManager> owned;
    return owned;
}
std::unique_ptr<ConfigManager>& Previous() {
    static std::unique_ptr<ConfigManager> previous;
    return previous;
}

std::atomic<ConfigManager*>& Current() {
    static std::atomic<ConfigManager*> current{nullptr};
    return current;
}

// Rows whose parse is under way on this thread: a look-up that meets one of them again is a
// reference cycle and fails instead of recursing without end.
struct Parsing {
    const ConfigManager* store;
    ConfigType type;
    int64_t id;
    const VaryingExtension* ex;
    int hash;
};
thread_local std::vector<Parsing> tParsing;

class ParseScope {
public:
    ParseScope(const ConfigManager* store, ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
        int hash = ex->GetHashCode();
        for (const Parsing& p : tParsing)
            if (p.store == store && p.type == type && p.id == id && SameExtension(*p.ex, p.hash, *ex, hash))
                throw core::InvalidOperationException("reference cycle: row " + std::to_string(id) + " of " +
                                                      RowTypes::SimpleName(type) +
                                                      " is needed while it is being parsed");
        if (tParsing.size() >= kMaxNesting)
            throw core::InvalidOperationException("row " + std::to_string(id) + " of " + RowTypes::SimpleName(type) +
                                                  " is reached through more than " + std::to_string(kMaxNesting) +
                                                  " nested row references");
        tParsing.push_back({store, type, id, ex.get(), hash});
    }
    // Nested look-ups recurse on the stack; real tables nest a few levels.
    static constexpr size_t kMaxNesting = 128;
    ~ParseScope() { tParsing.pop_back(); }
    ParseScope(const ParseScope&) = delete;
    ParseScope& operator=(const ParseScope&) = delete;
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// ---- instance -------------------------------------------------------------------------------------

ConfigManager& ConfigManager::Instance() {
    ConfigManager* store = Current().load(std::memory_order_acquire);
    if (!store) {
        std::lock_guard<std::mutex> lock(_iLock);
        store = Current().load(std::memory_order_relaxed);
        if (!store) {
            Owned() = std::make_unique<ConfigManager>();
            store = Owned().get();
            Current().store(store, std::memory_order_release);
            _instance = store;
        }
    }
    _init = true;
    return *store;
}

void ConfigManager::Reset() {
    std::lock_guard<std::mutex> lock(_iLock);
    _init = false;
    _instance = nullptr;
    Current().store(nullptr, std::memory_order_release);
    Previous() = std::move(Owned());
}

bool ConfigManager::IsConfigClass(ConfigType type) { return type && RowTypes::Describe(type).isConfig; }

void ConfigManager::Debug(const std::string& message) {
    if (IsDebug) Error(message);
}

void ConfigManager::Error(const std::string& message) { ConfigUtils::LogError(message); }

// ---- text import ----------------------------------------------------------------------------------

void ConfigManager::ImportStrInfo(ConfigType type, std::string_view strInfo, ConfigType derivedType,
                                  const ConfigDataCallBack& callBack) {
    if (!IsConfigClass(type)) {
        Debug("导入的配置类型不符合要求，type name = " + (type ? RowTypes::SimpleName(type) : std::string()));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    mParsed[type];
    if (mFileData.Find(type) && !derivedType) return;
    ImportText(type, strInfo, derivedType, callBack);
}

void ConfigManager::ImportText(ConfigType type, std::string_view strInfo, ConfigType derivedType,
                               const ConfigDataCallBack& callBack) {
    std::vector<std::string_view> lines = TableText::SplitLines(strInfo);
    if (lines.size() < 3)
        throw core::ArgumentOutOfRangeException("the table text has " + std::to_string(lines.size()) +
                                                " non-empty lines; a table needs its three header lines");
    std::vector<std::string> types, names;
    TableText::SplitCells(lines[0], types);
    TableText::SplitCells(lines[2], names);
    for (std::string& n : names) n = std::string(TableText::FieldName(n));

    ConfigType rowType = derivedType ? derivedType : type;
    if (!ConfigUtils::CheckConfig(rowType, names, types, DebugMode)) return;

    std::vector<std::string>& recorded = mFieldInfo[rowType];
    if (recorded.empty()) recorded = names;
    const std::vector<std::string> columnNames = recorded;

    IdMap<FileLineInfo>* joined = derivedType ? mFileData.Find(type) : nullptr;
    IdMap<FileLineInfo> fresh;
    IdMap<FileLineInfo>& target = joined ? *joined : fresh;
    if (!joined) fresh.Reserve(lines.size());
    const std::string tableName = RowTypes::SimpleName(type);

    std::vector<std::string> cells;
    for (size_t i = 3; i < lines.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        std::string_view idText = TableText::IdText(lines[i]);
        if (idText.empty()) continue;
        std::optional<int64_t> id = CellText::ParseSigned(idText, INT64_MIN, INT64_MAX);
        if (!id) {
            Debug("配置表" + tableName + "导入配置数据id错误（第" + std::to_string(n) + "行 , 第1列） ： 数据id号（" +
                  std::string(idText) + "）的格式不符合要求，导入此配置数据失败!");
            continue;
        }
        TableText::SplitCells(lines[i], cells);
        if (callBack) {
            if (cells.size() > columnNames.size())
                throw core::ArgumentOutOfRangeException("row " + std::string(idText) + " has " +
                                                        std::to_string(cells.size()) + " cells but the table names " +
                                                        std::to_string(columnNames.size()) + " columns");
            for (size_t k = 0; k < cells.size(); ++k) callBack(*id, columnNames[k], cells[k]);
        }
        if (const FileLineInfo* existing = target.Find(*id)) {
            if (joined)
                Debug("配置表" + RowTypes::SimpleName(derivedType) + "导入配置数据id错误（第" + std::to_string(n) +
                      "行 , 第1列） ： 数据id（" + std::string(idText) + "）已导入，导入此配置数据失败!已导入的配置类型：" +
                      (existing->derivedType ? RowTypes::SimpleName(existing->derivedType) : std::string()));
            else
                Debug("配置表" + tableName + "导入配置数据id错误（第" + std::to_string(n) + "行 , 第1列） ： 数据id（" +
                      std::string(idText) + "）已导入，导入此配置数据失败!");
            continue;
        }
        size_t width = cells.size();
        target.Emplace(*id, FileLineInfo{n - 1, std::move(cells), derivedType});
        cells = {};
        cells.reserve(width);
    }
    if (!joined) mFileData[type] = std::move(fresh);
}

// ---- binary import --------------------------------------------------------------------------------

void ConfigManager::ImportBinaryInfo(ConfigType type, std::span<const uint8_t> readBytes, ConfigType derivedType,
                                     const ConfigDataCallBack&) {
    std::lock_guard<std::mutex> lock(_iLock);
    try {
        {
            std::lock_guard<std::recursive_mutex> data(mDataLock);
            mParsed[type];
        }
        if (mFileData.Find(type) && !derivedType) return;
        ConfigType namesType = derivedType ? derivedType : type;
        mFieldInfo.Erase(namesType);

        auto bytes = std::make_shared<std::vector<uint8_t>>(readBytes.begin(), readBytes.end());
        const uint8_t* data = bytes->data();
        TableBinary::Header header = TableBinary::ReadHeader(data, bytes->size());
        std::vector<std::string>& names = mFieldInfo[namesType];
        names.reserve(header.names.size());
        for (auto& n : header.names) names.push_back(n ? std::move(*n) : std::string());

        BinaryTable table;
        table.bytes = bytes;
        if (header.rows > 0) table.rows.Reserve(std::min<size_t>(static_cast<size_t>(header.rows), bytes->size() / 12));
        TableBinary::ReadRows(data, bytes->size(), header, [&](int64_t id, size_t at, size_t size) {
            BinaryLineInfo row{ByteBuffer(bytes, static_cast<int>(at), static_cast<int>(size)), static_cast<int>(at),
                               derivedType};
            if (!table.rows.Emplace(id, std::move(row)).second) TableBinary::DuplicateId(id);
        });

        ConfigType storeUnder = derivedType && mFileData.Find(type) ? derivedType : type;
        if (mByteData.Find(storeUnder))
            throw core::ArgumentException("An item with the same key has already been added. Key: " +
                                          RowTypes::FullName(storeUnder));
        mByteData[storeUnder] = std::move(table);
    } catch (const std::exception& e) {
        Error("导入字节配置表出错类型" + RowTypes::SimpleName(type) + e.what());
    }
}

// ---- look-up --------------------------------------------------------------------------------------

ConfigPtr* ConfigManager::FindParsed(ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
    IdMap<ExMap>* ids = mParsed.Find(type);
    if (!ids) return nullptr;
    ExMap* exs = ids->Find(id);
    if (!exs) return nullptr;
    // The same extension object (the default one, mostly) is equal to itself: no hash, no compare.
    ExEntry* first = exs->data();
    if (!exs->empty() && first->ex == ex) return &first->row;
    int hash = ex->GetHashCode();
    for (ExEntry& e : *exs)
        if (e.ex == ex || SameExtension(*e.ex, e.hash, *ex, hash)) return &e.row;
    return nullptr;
}

void ConfigManager::StoreParsed(ExMap& map, const VaryingExtensionPtr& ex, ConfigPtr row) {
    int hash = ex->GetHashCode();
    for (ExEntry& e : map)
        if (SameExtension(*e.ex, e.hash, *ex, hash)) {
            e.row = std::move(row);
            return;
        }
    map.push_back(ExEntry{ex, hash, std::move(row)});
}

ConfigPtr ConfigManager::LookUp(ConfigType type, int64_t id, const VaryingExtensionPtr& exIn, bool binaryFirst) {
    const VaryingExtensionPtr& ex = exIn ? exIn : VaryingExtension::DefaultEx();
    if (ConfigPtr* cached = FindParsed(type, id, ex)) return *cached;   // both parses would do nothing
    try {
        if (binaryFirst || UsedAssetBundle || AllowBinary) BinaryInfoChangeToDic(type, id, ex);
        StrInfoChangeToDic(type, id, ex);
        if (!IsExistConfigFromDic(type, id, ex)) return nullptr;
        return *FindParsed(type, id, ex);
    } catch (const std::exception& e) {
        Debug(RowTypes::SimpleName(type) + " id: " + std::to_string(id) + " parse error! Because " + core::Describe(e));
        return nullptr;
    }
}

ConfigPtr ConfigManager::GetConfigFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
    if (ConfigPtr* cached = FindParsed(type, id, ex ? ex : VaryingExtension::DefaultEx())) return *cached;
    return LookUp(type, id, ex, false);
}

ConfigPtr ConfigManager::GetConfigByteFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
    return LookUp(type, id, ex, true);
}

bool ConfigManager::IsExistConfigFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& exIn) {
    const VaryingExtensionPtr& ex = exIn ? exIn : VaryingExtension::DefaultEx();
    IdMap<ExMap>* ids = mParsed.Find(type);
    if (!ids) {
        Debug("不存在类名为" + RowTypes::FullName(type) + "的配置表！");
        return false;
    }
    if (!ids->Find(id)) {
        if (id != 0)
            Debug("类名为" + RowTypes::FullName(type) + "的配置表中不存在ID为" + std::to_string(id) + "的配置！");
        return false;
    }
    if (!FindParsed(type, id, ex)) {
        Debug("带附加参数的key值Config不存在！  configName = " + RowTypes::FullName(type) + " , id = " +
              std::to_string(id) + " , key = " + ex->FullName());
        return false;
    }
    return true;
}

bool ConfigManager::IsExistDic(ConfigType type) {
    if (mParsed.Find(type)) return true;
    Debug("不存在类名为" + RowTypes::FullName(type) + "的配置表！");
    return false;
}

bool ConfigManager::Contains(ConfigType type, int64_t id) {
    if (BinaryTable* b = mByteData.Find(type)) return b->rows.Contains(id);
    if (IdMap<FileLineInfo>* t = mFileData.Find(type)) return t->Contains(id);
    return false;
}

std::optional<std::vector<ConfigPtr>> ConfigManager::GetConfigDic(ConfigType type) {
    if (!IsExistDic(type)) return std::nullopt;
    std::vector<int64_t> ids;
    if (BinaryTable* b = mByteData.Find(type))
        for (auto& e : b->rows) ids.push_back(e.id);
    if (IdMap<FileLineInfo>* t = mFileData.Find(type))
        for (auto& e : *t) ids.push_back(e.id);
    std::vector<ConfigPtr> rows;
    rows.reserve(ids.size());
    for (int64_t id : ids) rows.push_back(GetConfigFromDic(type, id, VaryingExtension::DefaultEx()));
    return rows;
}

const std::vector<std::string>* ConfigManager::getFieldInfoByType(ConfigType type) { return mFieldInfo.Find(type); }

// ---- parsing one row ------------------------------------------------------------------------------

void ConfigManager::StrInfoChangeToDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
    IdMap<FileLineInfo>* table = mFileData.Find(type);
    if (!table) return;
    const FileLineInfo* raw = table->Find(id);
    if (!raw || FindParsed(type, id, ex)) return;
    ConfigType rowType = raw->derivedType ? raw->derivedType : type;

    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    ParseScope scope(this, type, id, ex);
    const std::vector<std::string>* names = mFieldInfo.Find(rowType);
    if (!names)
        throw core::NullReferenceException("no column names are recorded for " + RowTypes::FullName(rowType));
    ConfigPtr row = ConfigUtils::StrInfoChangeToData(raw->index, raw->LineData, *names, rowType, ex);
    if (!row) return;
    IdMap<ExMap>& ids = mParsed[type];
    if (ExMap* exs = ids.Find(id)) StoreParsed(*exs, ex, std::move(row));
    else {
        int64_t key = row->id;
        StoreParsed(ids[key], ex, std::move(row));
    }
}

void ConfigManager::BinaryInfoChangeToDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex) {
    if (!mParsed.Find(type))
        throw core::ArgumentException("The given key '" + RowTypes::FullName(type) + "' was not present in the dictionary.");
    if (FindParsed(type, id, ex)) return;
    BinaryTable* table = mByteData.Find(type);
    if (!table) return;
    const BinaryLineInfo* raw = table->rows.Find(id);
    if (!raw) return;
    ConfigType rowType = raw->derivedType ? raw->derivedType : type;
    // A file imported with a derived type records its names under that type.
    const std::vector<std::string>* names = mFieldInfo.Find(rowType);
    if (!names) names = mFieldInfo.Find(type);
    if (!names) return;

    ParseScope scope(this, type, id, ex);
    mParsed[type][id];
    ConfigPtr row = RowTypes::New(rowType);
    if (!row) {
        Error("解析byte配置类型: " + RowTypes::SimpleName(type) + " ID: " + std::to_string(id) + " 发生错误.");
        return;
    }
    if (auto* ref = dynamic_cast<IVaryingExtensionRef*>(row.get())) ref->SetVaryingExtension(ex);
    ByteBuffer buffer = raw->LineData;
    buffer.SetPosition(raw->start);
    const RowType& desc = RowTypes::Describe(RowTypes::TypeOf(*row));
    for (const std::string& name : *names) {
        const RowField* field = desc.Field(name);
        if (!field)
            throw core::NullReferenceException("the row class " + desc.fullName + " has no public field " + Quoted(name));
        ConfigUtils::ReadFieldFromBuffer(*row, *field, buffer, ex);
    }
    IdMap<ExMap>& ids = mParsed[type];
    StoreParsed(ids[id], ex, std::move(row));
}

// ---- referenced row types -------------------------------------------------------------------------

std::optional<std::vector<ConfigType>> ConfigManager::GetConfigTypePriorityArray(ConfigType t) {
    if (!IsConfigClass(t)) return std::nullopt;
    auto referenced = [](ConfigType type) {
        std::vector<ConfigType> out;
        for (const RowField& f : RowTypes::Describe(type).fields)
            if (f.refElement && IsConfigClass(f.refElement)) out.push_back(f.refElement);
        return out;
    };
    // Breadth first, without de-duplication; a type met again below itself (a cycle of references)
    // is not walked a second time.
    struct Node {
        ConfigType type;
        int parent;
    };
    std::vector<Node> nodes;
    std::vector<ConfigType> result;
    for (ConfigType r : referenced(t)) nodes.push_back({r, -1});
    for (size_t i = 0; i < nodes.size(); ++i) {
        result.push_back(nodes[i].type);
        for (ConfigType r : referenced(nodes[i].type)) {
            bool cycle = r == t;
            for (int p = static_cast<int>(i); p >= 0 && !cycle; p = nodes[static_cast<size_t>(p)].parent)
                cycle = nodes[static_cast<size_t>(p)].type == r;
            if (!cycle) nodes.push_back({r, static_cast<int>(i)});
        }
    }
    std::reverse(result.begin(), result.end());
    return result;
}

// ---- changing the store ---------------------------------------------------------------------------

void ConfigManager::addConfigToDic(const ConfigPtr& c) {
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    ConfigType type = RowTypes::TypeOf(*c);
    IdMap<ExMap>* ids = mParsed.Find(type);
    if (ids && ids->Find(c->id)) {
        Debug("类名为" + RowTypes::FullName(type) + "的配置表中已存在对应的实例！");
        return;
    }
    StoreParsed(mParsed[type][c->id], VaryingExtension::DefaultEx(), c);
}

bool ConfigManager::RemoveParsed(ConfigType type, int64_t id) {
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    IdMap<ExMap>* ids = mParsed.Find(type);
    return ids && ids->Erase(id);
}

void ConfigManager::ClearParsed(ConfigType type) {
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    if (IsExistDic(type)) mParsed.Find(type)->Clear();
}

void ConfigManager::RebuildInPlace(ConfigType tableType, ConfigType rowType, int64_t id, const FileLineInfo& raw) {
    // Snapshot the extensions first: building may parse further rows of this table.
    std::vector<std::pair<VaryingExtensionPtr, ConfigPtr>> cached;
    if (ExMap* exs = mParsed[tableType].Find(id))
        for (ExEntry& e : *exs) cached.emplace_back(e.ex, e.row);
    const std::vector<std::string>* names = mFieldInfo.Find(rowType);
    if (!names)
        throw core::NullReferenceException("no column names are recorded for " + RowTypes::FullName(rowType));
    for (auto& [ex, row] : cached) {
        ConfigPtr fresh = ConfigUtils::StrInfoChangeToData(raw.index, raw.LineData, *names, rowType, ex);
        if (!fresh)
            throw core::InvalidOperationException("row " + std::to_string(id) + " of " + RowTypes::SimpleName(rowType) +
                                                  " does not build from the new text");
        ConfigUtils::CopyFields(rowType, *fresh, *row);
    }
}

void ConfigManager::RefreshStrInfo(ConfigType type, std::string_view strInfo) {
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    mFileData.Erase(type);
    mFieldInfo.Erase(type);
    ImportStrInfo(type, strInfo, nullptr, nullptr);
    IdMap<ExMap>* ids = mParsed.Find(type);
    if (!ids) return;
    std::vector<int64_t> parsedIds;
    for (auto& e : *ids) parsedIds.push_back(e.id);
    for (int64_t id : parsedIds) {
        IdMap<FileLineInfo>* table = mFileData.Find(type);
        const FileLineInfo* raw = table ? table->Find(id) : nullptr;
        if (!raw)
            throw core::ArgumentException("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
        FileLineInfo copy = *raw;
        RebuildInPlace(type, type, id, copy);
    }
}

void ConfigManager::RefreshStrInfo(ConfigType baseType, ConfigType derivedType, std::string_view strInfo) {
    std::lock_guard<std::recursive_mutex> lock(mDataLock);
    std::vector<int64_t> collected;
    if (IdMap<FileLineInfo>* table = mFileData.Find(baseType)) {
        for (auto& e : *table)
            if (e.value.derivedType == derivedType) {
                auto id = CellText::ParseSigned(e.value.LineData.empty() ? "" : e.value.LineData[0], INT64_MIN, INT64_MAX);
                collected.push_back(id ? *id : e.id);
            }
        table->EraseIf([&](const auto& e) { return e.value.derivedType == derivedType; });
    }
    mFieldInfo.Erase(derivedType);
    ImportStrInfo(baseType, strInfo, derivedType, nullptr);
    IdMap<ExMap>* ids = mParsed.Find(baseType);
    if (!ids) return;
    std::vector<int64_t> parsedIds;
    for (auto& e : *ids)
        if (std::find(collected.begin(), collected.end(), e.id) != collected.end()) parsedIds.push_back(e.id);
    for (int64_t id : parsedIds) {
        IdMap<FileLineInfo>* table = mFileData.Find(baseType);
        const FileLineInfo* raw = table ? table->Find(id) : nullptr;
        if (!raw)
            throw core::ArgumentException("The given key '" + std::to_string(id) + "' was not present in the dictionary.");
        FileLineInfo copy = *raw;
        RebuildInPlace(baseType, derivedType, id, copy);
    }
}

void ConfigManager::Destroy() {
    {
        std::lock_guard<std::recursive_mutex> lock(mDataLock);
        mParsed.Clear();
        mFileData.Clear();
        mByteData.Clear();
        mFieldInfo.Clear();
    }
    Reset();
}

}  // namespace QuarnCore
