/*
 * Edits a text file by reading it whole, changing it in memory and writing it back whole. The
 * line-based edits find an index with ReadLines and pass it to InsertAfter or InsertBefore, which
 * read the file again and rewrite it through WriteLines. WriteBelowCode and ReplaceString2 work on
 * the undivided text instead, so the existing line ends stay as they are. _filePath is the only
 * state: no file content is kept between calls, and each edit sees what the previous one wrote.
 */
#include "core/kest_file_operator.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/failures.h"

#include "platform/engine/console.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FailIo(const std::string& message) { throw core::IOException(message); }

// An empty path, a folder and a failed status query all count as no file; the error_code overload
// keeps the query from throwing.
bool FileExists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The whole text of a file, its UTF-8 byte-order mark dropped.
std::string ReadAllText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) FailIo("Could not find file '" + path + "'.");
    std::ostringstream ss;
    // With an empty file this sets the fail bit of ss, not of in, so the text is simply empty and
    // the check below does not fire.
    ss << in.rdbuf();
    if (in.bad()) FailIo("Could not read file '" + path + "'.");
    std::string text = ss.str();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

void WriteAllText(const std::string& path, std::string_view text) {
    // Opening cuts the file to zero length, so the new text must be complete before this call.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) FailIo("Could not write file '" + path + "'.");
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first makes errors of the buffered write visible to the check that follows; the
    // destructor would swallow them.
    out.flush();
    if (!out) FailIo("Could not write file '" + path + "'.");
}

// substr stops at the end of s, so a line shorter than the prefix just compares unequal.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool Contains(std::string_view s, std::string_view what) { return s.find(what) != std::string_view::npos; }

void LogMissing(const std::string& path) {
    engine::Console::LogError(path + "该文件不存在,请检查路径!");
}

}  // namespace

// On a missing file _filePath stays unset, and that is what the guarded operations test.
KestFileOperator::KestFileOperator(std::string fPath) {
    if (!FileExists(fPath)) {
        LogMissing(fPath);
        return;
    }
    _filePath = std::move(fPath);
}

// Needs _filePath to be set; the callers check it first.
std::vector<std::string> KestFileOperator::ReadLines() const {
    const std::string text = ReadAllText(*_filePath);
    std::vector<std::string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, i - start));
            // "\r\n" counts as one break, so "a\r\nb" gives two lines and no empty one between
            // them.
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // Keeps a last line that has no break. A text ending in a break adds no empty line here, so
    // rewriting a file does not make it grow.
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void KestFileOperator::WriteLines(const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    WriteAllText(*_filePath, text);
}

void KestFileOperator::InsertAfter(int k, const std::vector<std::string>& inserted) {
    auto lines = ReadLines();
    // Indices outside -1 .. last line are held to that range, so nothing is ever lost.
    const int n = static_cast<int>(lines.size());
    // The upper bound comes first: in an empty file n is 0, k becomes -1 and the insertion goes to
    // the start.
    if (k > n - 1) k = n - 1;
    if (k < -1) k = -1;
    lines.insert(lines.begin() + (k + 1), inserted.begin(), inserted.end());
    WriteLines(lines);
}

void KestFileOperator::InsertBefore(int k, const std::vector<std::string>& inserted) {
    auto lines = ReadLines();
    const int n = static_cast<int>(lines.size());
    // k may equal n, one past the last line, which appends.
    if (k > n) k = n;
    if (k < 0) k = 0;
    lines.insert(lines.begin() + k, inserted.begin(), inserted.end());
    WriteLines(lines);
}

// A match replaces the entire line, indentation included, not just the matching part.
void KestFileOperator::ReplaceString(std::string_view oldStr, std::string_view newStr, std::string_view method) {
    if (!_filePath) return;
    auto lines = ReadLines();
    if (method.empty()) {
        for (auto& line : lines)
            if (Contains(line, oldStr)) line = std::string(newStr);
    } else {
        bool inMethod = false;
        for (auto& line : lines) {
            // The flag stays set to the end of the file, as nothing here detects where a method
            // ends. The line that sets it is itself tested for oldStr just below.
            if (!inMethod && Contains(line, method)) inMethod = true;
            if (inMethod && Contains(line, oldStr)) {
                line = std::string(newStr);
                break;
            }
        }
    }
    WriteLines(lines);
}

void KestFileOperator::InsertImports(const std::vector<std::string>& importLines) {
    if (!_filePath || importLines.empty()) return;
    const auto lines = ReadLines();
    int k = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!StartsWith(lines[i], "import")) { k = static_cast<int>(i); break; }
    }
    // The index stays valid although InsertAfter reads the file again, since nothing is written in
    // between.
    InsertAfter(k, importLines);
}

void KestFileOperator::InsertAfterLineContent(std::string_view lineContent, const std::vector<std::string>& addLines) {
    if (!_filePath || lineContent.empty()) return;
    const auto lines = ReadLines();
    int k = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Contains(lines[i], lineContent)) { k = static_cast<int>(i); break; }
    }
    InsertAfter(k, addLines);
}

// The index is not checked here; InsertAfter holds it to the lines that exist.
void KestFileOperator::InsertAfterIndex(int insertAfterIndex, const std::vector<std::string>& contentLines) {
    if (!_filePath || contentLines.empty()) return;
    InsertAfter(insertAfterIndex, contentLines);
}

void KestFileOperator::InsertBeforeLineContent(std::string_view lineContent, const std::vector<std::string>& addLines) {
    if (!_filePath || lineContent.empty()) return;
    const auto lines = ReadLines();
    int k = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Contains(lines[i], lineContent)) { k = static_cast<int>(i); break; }
    }
    InsertBefore(k, addLines);
}

void KestFileOperator::WriteBelowCode(std::string_view below, std::string_view text) {
    if (!_filePath) FailIo("The path is not of a legal form.");
    const std::string whole = ReadAllText(*_filePath);
    const size_t i = whole.find(below);
    if (i == std::string::npos) return;
    // The search starts at the character just past the occurrence, so a break directly after it
    // counts. In "a\nfoo\nb" with below "foo", i is 2 and p is 5, and the text follows the "foo"
    // line. If more characters follow on that line, the break before the line is found and the
    // text goes above it.
    const size_t p = whole.rfind('\n', i + below.size());
    std::string out;
    if (p == std::string::npos) {
        // No break before the occurrence: the text goes on a line of its own at the top.
        out.append(text).append("\n").append(whole);
    } else {
        // The remainder starts with the break at p itself, so an empty line follows the inserted
        // text.
        out.append(whole, 0, p).append("\n").append(text).append("\n").append(whole, p, std::string::npos);
    }
    WriteAllText(*_filePath, out);
}

void KestFileOperator::CopyFolder(const std::string& sourceDir, const std::string& targetDir) {
    std::error_code ec;
    // An existing target folder is no error. It is made before the source is opened, so a missing
    // source still leaves the target behind.
    fs::create_directories(targetDir, ec);
    if (ec) FailIo("Could not create the folder '" + targetDir + "': " + ec.message());
    std::vector<fs::path> subFolders;
    fs::directory_iterator it(sourceDir, ec);
    if (ec) FailIo("Could not find a part of the path '" + sourceDir + "'.");
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) FailIo("Could not read the folder '" + sourceDir + "': " + ec.message());
        const fs::path& p = it->path();
        // Folders are set aside before the ".meta" test, so only files are left out by it. They
        // are copied after the files of this level.
        if (it->is_directory(ec)) { subFolders.push_back(p); continue; }
        const std::string name = p.string();
        // The length test keeps the subtraction from wrapping on short names.
        if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
        fs::copy_file(p, fs::path(targetDir) / p.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) FailIo("Could not copy '" + name + "': " + ec.message());
    }
    // A failed increment turns the iterator into the end iterator and leaves the loop, so its
    // error has to be picked up here.
    if (ec) FailIo("Could not read the folder '" + sourceDir + "': " + ec.message());
    for (const auto& sub : subFolders) CopyFolder(sub.string(), (fs::path(targetDir) / sub.filename()).string());
}

// A missing file or text leaves everything untouched, without a log line. Since the whole text is
// searched, oldstr may span several lines.
void KestFileOperator::ReplaceString2(const std::string& path, std::string_view oldstr, std::string_view replacestr) {
    if (!FileExists(path)) return;
    const std::string whole = ReadAllText(path);
    const size_t at = whole.find(oldstr);
    if (at == std::string::npos) return;
    std::string out;
    out.append(whole, 0, at).append(replacestr).append(whole, at + oldstr.size(), std::string::npos);
    WriteAllText(path, out);
}
