// VelIO: static file helpers: path normalisation, whole-file reads and writes that create missing
// folders, guarded saves, folder creation, clearing, deletion and copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/lua/lua_env.h"

struct lua_State;

class VelIO {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* AssetsFolderName = "Assets";

    VelIO() = default;

    // Every backslash replaced by '/'.
    static std::string FormatToEnginePath(std::string path);
    // Deletes the file first when asked, then creates the path's folder part with its ancestors.
    static void CheckFileAndCreateDirWhenNeeded(const std::string& filePath, bool needDelFile = false);
    // Whole new file; text is UTF-8 without a byte-order mark.
    static void WriteAllText(const std::string& path, const std::string& content);
    static void WriteAllBytes(const std::string& path, const Bytes& content);
    // None for an empty path or a missing file; a byte-order mark is honoured and dropped.
    static std::optional<std::string> ReadAllText(const std::string& path);
    static std::optional<Bytes> ReadAllBytes(const std::string& path);
    // As ReadAllBytes, but a missing file is logged as an error.
    static std::optional<Bytes> ReadBytesFormFile(const std::string& path);
    static std::optional<std::string> ReadStringFormFile(const std::string& path);
    // Refuse missing or empty data (logged) with false.
    static bool SaveBytesToFile(const std::string& path, const std::optional<Bytes>& data);
    static bool SaveStringToFile(const std::string& path, const std::optional<std::string>& fileStr);
    // Whether a folder (not a file) exists at the path.
    static bool CheckFileExists(const std::string& filePath);
    static void CreateDir(const std::string& path);
    static bool DelDirectory(const std::string& path, bool all = true);
    static void ClearDir(const std::string& path);
    static bool DelFile(const std::string& path);
    // Deletes the file directly in the folder with the earliest creation time.
    static void DelOldestFile(const std::string& path);
    static void CopyDirectory(const std::string& srcdir, const std::string& desdir);
    // Sub-folders are always copied without the skip of unchanged files.
    static void CopyDirectory(const std::string& srcdir, const std::string& desdir,
                              const std::vector<std::string>& excludeList, bool isIgnoreSame = false);
    static void CopyToFile(const std::string& srcdir, const std::string& desdir);
    // Pushes onto L a new table {1 = "a.proto", 2 = ...} of the "*.proto" files directly in the folder.
    static void GetTotalProtoFileName(lua_State* L, const std::string& path);
    // The same names in a new table of the script host's environment. A missing folder logs the
    // error and raises the platform's error; InvalidOperationException without a script host.
    static lua::LuaTable GetTotalProtoFileName(const std::string& path);

    // Script-facing forms: `path` is relative to the application's persistent folder; absolute
    // paths and ".." segments that leave that folder are refused with an argument failure.
    struct Script {
        static std::string Resolve(const std::string& path);
        static bool DelDirectory(const std::string& path, bool all = true);
        static void ClearDir(const std::string& path);
        static bool DelFile(const std::string& path);
        static void DelOldestFile(const std::string& path);
        static void CopyDirectory(const std::string& srcdir, const std::string& desdir);
        static void CopyToFile(const std::string& srcdir, const std::string& desdir);
    };
    // `path` resolved inside `root`, or none when it is absolute or leaves `root`.
    static std::optional<std::string> ResolveInside(const std::string& root, const std::string& path);
};
