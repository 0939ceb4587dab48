// KestFileOperator: patches one text file in place, line by line, and copies folders.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Lines are read split at "\r\n", "\n" or "\r" (a leading UTF-8 byte-order mark dropped) and
// written back as UTF-8, each followed by "\n", so a rewritten file always ends with a break.
// Line numbers count from 0. Guarded operations do nothing when the constructor found no file;
// file-system failures of reading, writing and copying reach the caller.
class KestFileOperator {
public:
    // Keeps `fPath` when a file exists there; otherwise logs "<fPath>该文件不存在,请检查路径!".
    explicit KestFileOperator(std::string fPath);

    // Without `method`, every line containing `oldStr` becomes `newStr`; with it, only the first
    // such line at or after the first line containing `method`. Always rewrites the file.
    void ReplaceString(std::string_view oldStr, std::string_view newStr, std::string_view method = "");
    // After the first line not starting with "import" (line 0 when every line does).
    void InsertImports(const std::vector<std::string>& importLines);
    // After the first line containing `lineContent` (line 0 when none does).
    void InsertAfterLineContent(std::string_view lineContent, const std::vector<std::string>& addLines);
    // After line `insertAfterIndex`; -1 inserts before line 0.
    void InsertAfterIndex(int insertAfterIndex, const std::vector<std::string>& contentLines);
    // Before the first line containing `lineContent` (before line 0 when none does).
    void InsertBeforeLineContent(std::string_view lineContent, const std::vector<std::string>& addLines);
    // Inserts `text` at the line break nearest before the end of the first occurrence of `below`;
    // not guarded: without a file the read failure reaches the caller.
    void WriteBelowCode(std::string_view below, std::string_view text);
    void Dispose() {}

    // Copies `sourceDir` into `targetDir` recursively, leaving out files ending in ".meta".
    static void CopyFolder(const std::string& sourceDir, const std::string& targetDir);
    // Replaces the first occurrence of `oldstr` in the whole text of the file at `path`.
    static void ReplaceString2(const std::string& path, std::string_view oldstr, std::string_view replacestr);

    const std::optional<std::string>& FilePath() const { return _filePath; }

private:
    std::vector<std::string> ReadLines() const;
    void WriteLines(const std::vector<std::string>& lines) const;
    void InsertAfter(int k, const std::vector<std::string>& inserted);
    void InsertBefore(int k, const std::vector<std::string>& inserted);

    std::optional<std::string> _filePath;
};
