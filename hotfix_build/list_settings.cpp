/*
 * Reads, edits and writes the hot-update list, one entry per line as md5, path and size. The
 * entries are the only source; the path table and the total size are caches built on demand.
 * Parse, Add, RemoveEntry and List drop both caches, so any new code that changes the list must
 * call Invalidate too.
 */
#include "hotfix_build/list_settings.h"

#include <fstream>
#include <iterator>
#include <string_view>

#include "core/failures.h"
#include "core/number_format.h"

namespace HotfixBuild {
namespace {

namespace nf = QuarnCore::NumberFormat;

// The first three '|'-separated fields of a line (empty pieces kept); fewer than three: false.
bool FirstThreeFields(std::string_view line, std::string_view (&fields)[3]) {
    // "ab|x/y|12|z" gives "ab", "x/y" and "12", and the rest is ignored; "ab|x" fails. The views
    // point into the caller's line, which must outlive them.
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t bar = line.find(ListSettings::SEPARATOR, start);
        if (bar == std::string_view::npos) {
            if (i < 2) return false;
            fields[i] = line.substr(start);
            return true;
        }
        fields[i] = line.substr(start, bar - start);
        start = bar + 1;
    }
    return true;
}

}  // namespace

ListSettings::Entry::Entry(const std::string& line) {
    std::string_view fields[3];
    if (!FirstThreeFields(line, fields))
        throw core::FormatException("The hot-update list line \"" + line + "\" has fewer than three fields.");
    int64_t size = 0;
    // The size is parsed before any member is set, and a bad one throws, so no entry exists with a
    // made-up size.
    switch (nf::ParseInt64(fields[2], size)) {
        case nf::ParseStatus::Ok: break;
        case nf::ParseStatus::Overflow:
            throw core::OverflowException("Value was either too large or too small for an Int64.");
        case nf::ParseStatus::Format:
            throw core::FormatException("The input string '" + std::string(fields[2]) + "' was not in a correct format.");
    }
    fileMd5 = std::string(fields[0]);
    path = std::string(fields[1]);
    fileSize = size;
}

ListSettings::Entry::Entry(std::string fileMd5_, std::string path_, int64_t fileSize_)
    : fileMd5(std::move(fileMd5_)), path(std::move(path_)), fileSize(fileSize_) {}

// Appends without clearing, which lets the whole list be written into one buffer.
void ListSettings::Entry::ToString(std::string& sb) const {
    sb += fileMd5;
    sb += SEPARATOR;
    sb += path;
    sb += SEPARATOR;
    sb += nf::FormatInteger(fileSize);
}

std::string ListSettings::Entry::ToString() const {
    std::string s;
    ToString(s);
    return s;
}

ListSettings::ListSettings(std::string key_) : key(std::move(key_)) {}

void ListSettings::ParseFile(const std::string& filePath_) {
    // Set before the file is opened, so it names the new file even when reading fails. The entries
    // are then still the old ones, since Parse has not run.
    filePath = filePath_;
    std::ifstream in(filePath_, std::ios::binary);
    if (!in) throw core::IOException("Could not read the file \"" + filePath_ + "\".");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::IOException("Could not read the file \"" + filePath_ + "\".");
    // A UTF-8 byte-order mark is not part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    Parse(text);
}

void ListSettings::Parse(const std::string& content) {
    // The old entries go first; a bad line throws and leaves the entries parsed before it.
    list.clear();
    Invalidate();
    std::size_t start = 0;
    // The end itself is allowed as a start: after a final newline it yields one empty line, which
    // the blank check drops. Then start becomes size + 1 and the loop ends.
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string_view line(content.data() + start, end - start);
        if (!nf::IsBlank(line)) list.push_back(std::make_shared<Entry>(std::string(line)));
        start = end + 1;
    }
}

void ListSettings::Add(std::string fileMd5, std::string path, int64_t fileSize) {
    list.push_back(std::make_shared<Entry>(std::move(fileMd5), std::move(path), fileSize));
    Invalidate();
}

// Compares pointers, not contents, and removes the last match: taking A from [A, B, A] leaves [A,
// B]. An entry not in the list changes nothing.
void ListSettings::RemoveEntry(const std::shared_ptr<Entry>& entry) {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == entry) {
            // A reverse iterator's base lies one element further on, so it is advanced once to
            // erase the matched element itself. Erasing spoils the iterators, hence the immediate
            // return.
            list.erase(std::next(it).base());
            Invalidate();
            return;
        }
    }
}

// For a repeated path the later entry wins. The returned reference is good only until the next
// Invalidate.
const std::unordered_map<std::string, std::string>& ListSettings::Md5Dic() {
    if (!mFileMd5Dic) {
        mFileMd5Dic = std::make_unique<std::unordered_map<std::string, std::string>>();
        for (const auto& e : list) (*mFileMd5Dic)[e->path] = e->fileMd5;
    }
    return *mFileMd5Dic;
}

bool ListSettings::IsContentPath(const std::string& path) { return Md5Dic().contains(path); }

core::NullableString ListSettings::GetMd5(const std::string& path) {
    const auto& dic = Md5Dic();
    auto it = dic.find(path);
    // None means the path is not listed, which differs from an entry whose md5 is empty.
    if (it == dic.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> ListSettings::ToPathArray() const {
    std::vector<std::string> paths;
    paths.reserve(list.size());
    for (const auto& e : list) paths.push_back(e->path);
    return paths;
}

// Ends each entry with a newline, in the layout Parse reads. Fields beyond the third were not kept
// and do not come back.
std::string ListSettings::ToString() const {
    std::string sb;
    for (const auto& e : list) {
        e->ToString(sb);
        sb += '\n';
    }
    return sb;
}

ListSettings::EntryList& ListSettings::List() {
    // Clears the caches once, at the call. A caller that keeps the reference and edits after a
    // later look-up must call List() again.
    Invalidate();
    return list;
}

int64_t ListSettings::FileTotalSize() {
    // Zero stands for "not worked out", so a list whose sizes total 0 is simply summed again on
    // each call.
    if (mFileTotalSize != 0) return mFileTotalSize;
    int64_t sum = 0;
    for (const auto& e : list)
        if (__builtin_add_overflow(sum, e->fileSize, &sum))
            throw core::OverflowException("The sizes of the hot-update list add up beyond 64 bits.");
    mFileTotalSize = sum;
    return sum;
}

void ListSettings::Invalidate() {
    mFileTotalSize = 0;
    mFileMd5Dic.reset();
}

}  // namespace HotfixBuild
