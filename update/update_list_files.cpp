#include "update/update_list_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/failures.h"
#include "core/utf16.h"
#include "sdk/adapters/kest_log.h"
#include "update/update_list_lines.h"

namespace fs = std::filesystem;

namespace {

// What is at `path`: false when nothing; throws when it is no regular file or can't be examined.
bool RegularFileAt(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) throw core::IOException("can't read " + path + ": " + ec.message());
    if (!fs::exists(st)) return false;
    if (fs::is_symlink(st)) {
        const fs::file_status target = fs::status(path, ec);
        if (!ec && fs::is_regular_file(target)) return true;
        throw core::IOException("can't read " + path + ": a link to no regular file");
    }
    if (!fs::is_regular_file(st)) throw core::IOException("can't read " + path + ": not a regular file");
    return true;
}

}  // namespace

std::optional<std::string> UpdateListFiles::ReadFile(const std::string& path) {
    if (!RegularFileAt(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw core::IOException("can't read " + path + ": can't open it");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::IOException("can't read " + path + ": read failed");
    return text;
}

std::optional<int64_t> UpdateListFiles::SizeOf(const std::string& path) {
    if (!RegularFileAt(path)) return std::nullopt;
    std::error_code ec;
    const auto n = fs::file_size(path, ec);
    if (ec) throw core::IOException("can't read " + path + ": " + ec.message());
    return static_cast<int64_t>(n);
}

void UpdateListFiles::Remove(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (!fs::exists(st)) return;
    if (fs::is_directory(st)) throw core::IOException("can't delete " + path + ": a folder is in the file's place");
    fs::remove(path, ec);
    if (ec) throw core::IOException("can't delete " + path + ": " + ec.message());
}

std::optional<std::vector<DownloadBean>> UpdateListFiles::ReadFourFields(const std::string& path,
                                                                         const std::string& urlBase,
                                                                         const std::string& dir,
                                                                         std::string_view badLine) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) return std::nullopt;
    std::vector<DownloadBean> out;
    const std::string_view all(*text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        std::string_view bare = line;
        if (!bare.empty() && bare.back() == '\r') bare.remove_suffix(1);
        if (bare.empty()) continue;
        std::optional<UpdateListBean> b = UpdateListLines::Read(line, UpdateListLines::Form::FourFields, urlBase, dir);
        if (!b) {
            if (!badLine.empty()) KestSpace::Log::e(badLine);  // after the reader's line saying why
            continue;
        }
        out.emplace_back(b->url, b->localPath, b->md5, b->name, b->size, b->retryCount);
    }
    return out;
}

std::vector<DownloadBean> UpdateListFiles::NeededByRecord(const std::vector<DownloadBean>& listed,
                                                          const RecordMd5& md5Of, const DropRecord& drop) {
    std::vector<DownloadBean> needed;
    for (const DownloadBean& bean : listed) {
        const std::optional<int64_t> size = SizeOf(bean.localPath);
        if (!size) {
            drop(bean.name);
            needed.push_back(bean);
            continue;
        }
        if (*size != bean.size) {
            Remove(bean.localPath);
            drop(bean.name);
            needed.push_back(bean);
            continue;
        }
        const std::optional<std::string> recorded = md5Of(bean.name);
        if (recorded && core::AsciiEqualsIgnoreCase(*recorded, bean.md5)) continue;
        Remove(bean.localPath);
        if (recorded) drop(bean.name);
        needed.push_back(bean);
    }
    return needed;
}
