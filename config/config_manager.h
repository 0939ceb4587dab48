// ConfigManager: the process-wide store of the configuration tables, parsed row by row on first look-up.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "config/config.h"
#include "config/id_map.h"
#include "config/row_type.h"
#include "config/varying_extension.h"
#include "core/delegate.h"
#include "net/byte_buffer.h"

namespace QuarnCore {

// Called once per cell by the text import with the row id, the column's field name and the cell;
// what the callee leaves in the cell is what is stored.
using ConfigDataCallBack = core::Delegate<void(int64_t id, const std::string& fieldname, std::string& data)>;

// A raw text row: its 0-based position among the non-empty lines, its cells (the whole line cut at
// every TAB) and the row's own class when it differs from the table type.
struct FileLineInfo {
    int index = 0;
    std::vector<std::string> LineData;
    ConfigType derivedType = nullptr;
};

// A raw binary row: a buffer over exactly the row's payload (LineData.Position() is its start; the
// buffers of one file share its bytes) and the row's own class as above.
struct BinaryLineInfo {
    ByteBuffer LineData;
    int start = 0;
    ConfigType derivedType = nullptr;
};

// Tables are kept per table type: raw rows from the import (text, binary or both) and parsed row
// objects cached per id and varying extension. All maps enumerate in insertion order.
class ConfigManager {
public:
    // A parsed row under one extension; `hash` is the extension's hash, kept for the key comparison.
    struct ExEntry {
        VaryingExtensionPtr ex;
        int hash;
        ConfigPtr row;
    };
    using ExMap = std::vector<ExEntry>;

    static constexpr int maxDataLength = 0x100000;
    static inline const std::string emptyString;
    static inline bool IsDebug = true;   // gates the store's diagnostic messages

    static ConfigManager& Instance();
    static void Reset();
    static bool IsConfigClass(ConfigType type);

    // ---- import -----------------------------------------------------------------------------------
    void ImportStrInfo(ConfigType type, std::string_view strInfo, ConfigType derivedType,
                       const ConfigDataCallBack& callBack);
    template <class M>
    void ImportStrInfo(std::string_view strInfo, const ConfigDataCallBack& callBack = nullptr) {
        Guarded(TypeOf<M>(), [&] { ImportStrInfo(TypeOf<M>(), strInfo, nullptr, callBack); });
    }
    template <class M, class N>
    void ImportStrInfo(std::string_view strInfo, const ConfigDataCallBack& callBack = nullptr) {
        Guarded(TypeOf<N>(), [&] { ImportStrInfo(TypeOf<M>(), strInfo, TypeOf<N>(), callBack); });
    }
    void ImportBinaryInfo(ConfigType type, std::span<const uint8_t> readBytes, ConfigType derivedType,
                          const ConfigDataCallBack& callBack);
    template <class M>
    void ImportBinaryInfo(std::span<const uint8_t> readBytes, const ConfigDataCallBack& callBack = nullptr) {
        Guarded(TypeOf<M>(), [&] { ImportBinaryInfo(TypeOf<M>(), readBytes, nullptr, callBack); });
    }
    template <class M, class N>
    void ImportBinaryInfo(std::span<const uint8_t> readBytes, const ConfigDataCallBack& callBack = nullptr) {
        Guarded(TypeOf<N>(), [&] { ImportBinaryInfo(TypeOf<M>(), readBytes, TypeOf<N>(), callBack); });
    }

    // ---- look-up (none for an absent extension means the default extension) ------------------------
    ConfigPtr GetConfigFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex = nullptr);
    template <class M>
    std::shared_ptr<M> GetConfigFromDic(int64_t id, const VaryingExtensionPtr& ex = nullptr) {
        // A row already built under the same extension object: found here, without a call.
        const VaryingExtensionPtr& key = ex ? ex : VaryingExtension::DefaultEx();
        if (IdMap<ExMap>* ids = mParsed.Find(TypeOf<M>()))
            if (ExMap* exs = ids->Find(id); exs && !exs->empty() && exs->front().ex == key)
                if (const ConfigPtr& row = exs->front().row) return AsShared<M>(row);
        return As<M>(GetConfigFromDic(TypeOf<M>(), id, ex));
    }
    ConfigPtr GetConfigByteFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex = nullptr);
    template <class M>
    std::shared_ptr<M> GetCfg(int64_t id, const VaryingExtensionPtr& ex = nullptr) {
        return As<M>(GetConfigByteFromDic(TypeOf<M>(), id, ex));
    }
    bool IsExistConfigFromDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex);   // logs
    template <class M>
    bool IsExistConfigFromDic(int64_t id, VaryingExtensionPtr ex = nullptr) {
        return FindParsed(TypeOf<M>(), id, ex ? ex : VaryingExtension::DefaultEx()) != nullptr;
    }
    bool IsExistDic(ConfigType type);   // logs when absent
    template <class M>
    bool IsExistDic() { return mParsed.Find(TypeOf<M>()) != nullptr; }
    bool Contains(ConfigType type, int64_t id);
    template <class M>
    bool Contains(int64_t id) { return Contains(TypeOf<M>(), id); }
    std::optional<std::vector<ConfigPtr>> GetConfigDic(ConfigType type);
    template <class M>
    std::optional<std::vector<std::shared_ptr<M>>> GetConfigDic() {
        auto rows = GetConfigDic(TypeOf<M>());
        if (!rows) return std::nullopt;
        std::vector<std::shared_ptr<M>> out;
        out.reserve(rows->size());
        for (ConfigPtr& r : *rows) out.push_back(As<M>(std::move(r)));
        return out;
    }
    const std::vector<std::string>* getFieldInfoByType(ConfigType type);
    std::optional<std::vector<ConfigType>> GetConfigTypePriorityArray(ConfigType t);
    template <class M>
    std::optional<std::vector<ConfigType>> GetConfigTypePriorityArray() { return GetConfigTypePriorityArray(TypeOf<M>()); }

    // ---- changing the store -------------------------------------------------------------------------
    void addConfigToDic(const ConfigPtr& c);
    template <class M>
    bool removeConfigFromDic(int64_t id) { return RemoveParsed(TypeOf<M>(), id); }
    template <class M>
    bool ClearConfigDic() { ClearParsed(TypeOf<M>()); return false; }
    void RefreshStrInfo(ConfigType type, std::string_view strInfo);
    template <class M>
    void RefreshStrInfo(std::string_view strInfo) { RefreshStrInfo(TypeOf<M>(), strInfo); }
    void RefreshStrInfo(ConfigType baseType, ConfigType derivedType, std::string_view strInfo);
    template <class M, class N>
    void RefreshStrInfo(std::string_view strInfo) { RefreshStrInfo(TypeOf<M>(), TypeOf<N>(), strInfo); }
    void Destroy();

    // ---- export -------------------------------------------------------------------------------------
    std::optional<std::string> ExportStrInfo(ConfigType type);
    template <class M>
    std::optional<std::string> ExportStrInfo() { return ExportStrInfo(TypeOf<M>()); }

    // ---- flags --------------------------------------------------------------------------------------
    bool DebugMode = false;        // accept columns whose fields are not readonly
    bool UsedAssetBundle = false;  // with AllowBinary: look-ups try the binary rows first
    bool AllowBinary = false;

    // The store's diagnostic message: an error through the core log, while IsDebug is set.
    static void Debug(const std::string& message);
    static void Error(const std::string& message);   // always

    // Text parse and binary parse of one row (public for the row codecs' nested look-ups and tests).
    void StrInfoChangeToDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex);
    void BinaryInfoChangeToDic(ConfigType type, int64_t id, const VaryingExtensionPtr& ex);

private:
    // An insertion-ordered map keyed by table type. The index is open-addressed (linear probing, at
    // most half full, a power of two in size) on the type's address: a look-up is a multiplication
    // and usually one slot.
    template <class V>
    class TypeMap {
    public:
        V* Find(ConfigType t) {
            if (mSlots.empty()) return nullptr;
            const size_t mask = mSlots.size() - 1;
            for (size_t s = Hash(t) & mask;; s = (s + 1) & mask) {
                Item* item = mSlots[s];
                if (!item) return nullptr;
                if (item->first == t) return &item->second;
            }
        }
        V& operator[](ConfigType t) {
            if (V* v = Find(t)) return *v;
            mOrder.emplace_back(t, V());
            if (mOrder.size() * 2 > mSlots.size()) Rebuild();
            else Place(&mOrder.back());
            return mOrder.back().second;
        }
        bool Erase(ConfigType t) {
            if (!Find(t)) return false;
            for (auto it = mOrder.begin(); it != mOrder.end(); ++it)
                if (it->first == t) { mOrder.erase(it); break; }
            Rebuild();
            return true;
        }
        void Clear() { mOrder.clear(); mSlots.clear(); }
        auto begin() { return mOrder.begin(); }
        auto end() { return mOrder.end(); }

    private:
        using Item = std::pair<ConfigType, V>;
        static size_t Hash(ConfigType t) {
            uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t)) * 0x9E3779B97F4A7C15ull;
            return static_cast<size_t>(h >> 32);
        }
        void Place(Item* item) {
            const size_t mask = mSlots.size() - 1;
            size_t s = Hash(item->first) & mask;
            while (mSlots[s]) s = (s + 1) & mask;
            mSlots[s] = item;
        }
        void Rebuild() {
            size_t size = 16;
            while (size < mOrder.size() * 2) size *= 2;
            mSlots.assign(size, nullptr);
            for (auto& e : mOrder) Place(&e);
        }

        std::deque<Item> mOrder;
        std::vector<Item*> mSlots;
    };

    struct BinaryTable {
        std::shared_ptr<std::vector<uint8_t>> bytes;   // the file, shared by every row buffer
        IdMap<BinaryLineInfo> rows;
    };

    template <class M>
    static ConfigType TypeOf() {
        static const ConfigType type = RowTypeOf<M>();
        return type;
    }
    template <class M>
    static std::shared_ptr<M> As(ConfigPtr row);
    template <class M>
    static std::shared_ptr<M> AsShared(const ConfigPtr& row) {   // row is not empty
        const Config& exact = *row;
        if (typeid(exact) == typeid(M)) return std::shared_ptr<M>(row, static_cast<M*>(row.get()));
        return As<M>(row);
    }
    template <class F>
    static void Guarded(ConfigType logged, F&& f);

    ConfigPtr LookUp(ConfigType type, int64_t id, const VaryingExtensionPtr& ex, bool binaryFirst);
    ConfigPtr* FindParsed(ConfigType type, int64_t id, const VaryingExtensionPtr& ex);
    static void StoreParsed(ExMap& map, const VaryingExtensionPtr& ex, ConfigPtr row);
    bool RemoveParsed(ConfigType type, int64_t id);
    void ClearParsed(ConfigType type);
    void ImportText(ConfigType type, std::string_view strInfo, ConfigType derivedType, const ConfigDataCallBack& callBack);
    void RebuildInPlace(ConfigType tableType, ConfigType rowType, int64_t id, const FileLineInfo& raw);

    TypeMap<IdMap<ExMap>> mParsed;                     // m_configDataDic
    TypeMap<IdMap<FileLineInfo>> mFileData;            // m_dicFileData
    TypeMap<BinaryTable> mByteData;                    // m_byteDataDic
    TypeMap<std::vector<std::string>> mFieldInfo;      // m_dicFileFieldInfo
    ByteBuffer m_byteBuffer;                           // made with the store; nothing reads it
    std::recursive_mutex mDataLock;                    // lock of the parsed-row map (re-entered by nested parses)

    // Rows whose parse is under way on this store, to refuse a reference cycle.
    struct InProgress {
        ConfigType type;
        int64_t id;
        VaryingExtensionPtr ex;
    };
    std::vector<InProgress> mParsing;

    static ConfigManager* _instance;
    static std::mutex _iLock;
    static bool _init;
};

template <class M>
std::shared_ptr<M> ConfigManager::As(ConfigPtr row) {
    if (!row) return nullptr;
    const Config& exact = *row;
    if (typeid(exact) == typeid(M)) return std::static_pointer_cast<M>(std::move(row));
    M* typed = dynamic_cast<M*>(row.get());
    if (!typed) throw std::bad_cast();
    return std::shared_ptr<M>(std::move(row), typed);
}

template <class F>
void ConfigManager::Guarded(ConfigType logged, F&& f) {
    try {
        f();
    } catch (...) {
        Debug("导入配置表出错:类型:" + RowTypes::FullName(logged));
        throw;
    }
}

}  // namespace QuarnCore
