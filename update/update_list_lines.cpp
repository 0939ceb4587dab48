#include "update/update_list_lines.h"

#include <charconv>

#include "resource/path_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A short, printable form of a field for the error line (a hostile list may hold anything).
std::string Shown(std::string_view field) {
    std::string out;
    for (char c : field.substr(0, 80)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (field.size() > 80) out += "...";
    return out;
}

}  // namespace

bool UpdateListLines::TryParseInt64(std::string_view text, int64_t& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsWhite(text[b])) ++b;
    while (e > b && IsWhite(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty() || t.front() == '+') return false;
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return false;
    out = v;
    return true;
}

std::optional<UpdateListBean> UpdateListLines::Read(std::string_view line, Form form,
                                                    const std::optional<std::string>& urlBase,
                                                    const std::optional<std::string>& dir) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a CRLF file
    if (line.empty()) return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = line.find('|', start);
        fields.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos || fields.size() == 4) break;
        start = end + 1;
    }
    const std::size_t need = form == Form::FourFields ? 4 : 3;
    if (fields.size() < need) {
        if (form == Form::FourFields) KestSpace::Log::e("list line skipped: too few fields in \"" + Shown(line) + "\"");
        return std::nullopt;
    }
    const std::size_t first = form == Form::FourFields ? 1 : 0;
    std::string_view sizeField = fields[first + 2];
    // The last field read ends at the next "|", if any.
    sizeField = sizeField.substr(0, sizeField.find('|'));
    UpdateListBean bean;
    bean.md5 = std::string(fields[first]);
    bean.name = std::string(fields[first + 1]);
    if (!TryParseInt64(sizeField, bean.size) || bean.size < 0) {
        KestSpace::Log::e("list line skipped: the size \"" + Shown(sizeField) + "\" of \"" + Shown(bean.name) +
                          "\" is no decimal integer");
        return std::nullopt;
    }
    if (!ResourceLoad::PathManager::IsContainedRelativePath(bean.name)) {
        KestSpace::Log::e("list line skipped: the name \"" + Shown(bean.name) + "\" leaves the folder");
        return std::nullopt;
    }
    if (urlBase) bean.url = *urlBase + "/" + bean.name;
    if (dir) bean.localPath = KestSpace::KestUtils::Join(*dir, {bean.name});
    return bean;
}

std::vector<UpdateListBean> UpdateListLines::ReadAll(std::string_view text, Form form,
                                                     const std::optional<std::string>& urlBase,
                                                     const std::optional<std::string>& dir) {
    std::vector<UpdateListBean> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (auto bean = Read(text.substr(start, end - start), form, urlBase, dir)) out.push_back(std::move(*bean));
        start = end + 1;
    }
    return out;
}
