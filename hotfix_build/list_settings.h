// ListSettings: the in-memory form of a hot-update list file, one line a file:
// "<md5>|<relative path>|<size in bytes>\n". The digests are stored as given, never computed here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/nullable_string.h"

namespace HotfixBuild {

class ListSettings {
public:
    static constexpr char SEPARATOR = '|';

    class Entry {
    public:
        // One list line: the first three '|'-separated fields (further ones are ignored); the size
        // may carry a sign and surrounding white space. FormatException for fewer than three fields
        // or a size that is no decimal integer, OverflowException for one outside 64 bits.
        explicit Entry(const std::string& line);
        Entry(std::string fileMd5, std::string path, int64_t fileSize);

        // Appends the entry's line, without line feed.
        void ToString(std::string& sb) const;
        std::string ToString() const;

        std::string fileMd5;
        std::string path;
        int64_t fileSize = 0;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    explicit ListSettings(std::string key);

    // Stores filePath, then parses the file's UTF-8 text. IOException for a missing or unreadable
    // file (filePath is set already).
    void ParseFile(const std::string& filePath);
    // Replaces every entry by those of the text. Blank lines are skipped; a bad line stops the parse
    // with its failure, the entries before it staying in the list.
    void Parse(const std::string& content);
    void Add(std::string fileMd5, std::string path, int64_t fileSize);
    // Removes that very entry (identity, searched from the end); another object with equal fields
    // removes nothing.
    void RemoveEntry(const std::shared_ptr<Entry>& entry);

    bool IsContentPath(const std::string& path);
    // The md5 recorded for the path (the last entry of that path wins), or none.
    core::NullableString GetMd5(const std::string& path);
    // The paths of all entries in list order; repeated paths stay repeated.
    std::vector<std::string> ToPathArray() const;
    // The list text: each entry's line and a line feed; empty for an empty list.
    std::string ToString() const;

    // The entries themselves; reaching them for change drops the cached look-up table and total.
    EntryList& List();
    const EntryList& List() const { return list; }
    int32_t Count() const { return static_cast<int32_t>(list.size()); }
    // The sum of the sizes (cached; a sum of 0 counts as not computed). OverflowException when the
    // sizes add up beyond 64 bits.
    int64_t FileTotalSize();

    const std::string& Key() const { return key; }
    const core::NullableString& FilePath() const { return filePath; }

private:
    // Every change of the entries drops the cached table and total, so that look-ups and the total
    // always answer for the current entries.
    void Invalidate();
    const std::unordered_map<std::string, std::string>& Md5Dic();

    std::string key;
    core::NullableString filePath;
    EntryList list;
    int64_t mFileTotalSize = 0;
    std::unique_ptr<std::unordered_map<std::string, std::string>> mFileMd5Dic;
};

}  // namespace HotfixBuild
