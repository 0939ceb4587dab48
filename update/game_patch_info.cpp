/*
 * Turns the text of an update info reply into a Reply and settles whether a newer app must be
 * fetched first. ReadInfoReply is the way in: it opens the envelope, runs ForceUpdate on a copy of
 * the data and turns exceptions from that part into a Failed reply. ForceUpdate compares two
 * DottedVersion values and leaves what it read in static fields of AssetsUpdateHandler. The two
 * hot-update readers take the data separately, so their exceptions go to whoever calls them.
 */
#include "update/game_patch_info.h"

#include "core/failures.h"
#include "platform/engine/application.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/core/kest_listener_handler.h"
#include "sdk/core/kest_network_bean.h"
#include "update/assets_update_handler.h"

// "1.20.3" fills the parts 1, 20, 3 and leaves the fourth at -1, with count_ 3. Each refusal
// breaks out of the loop to the single throw at the end; "1" gets there because one component is
// too few.
DottedVersion DottedVersion::Parse(std::string_view text) {
    DottedVersion v;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('.', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view part = text.substr(start, end - start);
        // An empty part refuses "", "1..2" and "1.2.", whose last part starts at the end of the
        // text. The count test refuses a fifth component before it could be written past parts_.
        if (part.empty() || v.count_ == 4) break;
        int64_t n = 0;
        for (char c : part) {
            // The range is tested before multiplying, so n is at most 2147483647 * 10 + 9 and
            // can't overflow its 64 bits.
            if (c < '0' || c > '9' || n > INT32_MAX) {
                n = -1;
                break;
            }
            n = n * 10 + (c - '0');
        }
        // Catches a value that passed the limit with its last digit, such as 2147483648, and the
        // -1 set for a bad character. Parts stored as present are therefore never negative, which
        // keeps -1 free for "absent".
        if (n < 0 || n > INT32_MAX) break;
        v.parts_[v.count_++] = static_cast<int32_t>(n);
        if (end == text.size()) {
            if (v.count_ >= 2) return v;
            break;
        }
        start = end + 1;
    }
    throw core::FormatException(std::string(text) + " is not a dotted version");
}

int DottedVersion::Compare(const DottedVersion& other) const {
    // Numbers are compared, not text, so 1.9 is lower than 1.10. All four slots are looked at; the
    // -1 in unused ones orders versions of different length without asking count_.
    for (int i = 0; i < 4; ++i)
        if (parts_[i] != other.parts_[i]) return parts_[i] < other.parts_[i] ? -1 : 1;
    return 0;
}

std::string DottedVersion::ToString() const {
    std::string s;
    // Built from the numbers, so leading zeros are gone: "1.02" comes back as "1.2".
    for (int i = 0; i < count_; ++i) s += (i ? "." : "") + std::to_string(parts_[i]);
    return s;
}

std::string GamePatchInfo::ReadText(const Dict& data, const char* key) {
    // Tested first because find on a JSON value that is no object returns end(), which would be
    // reported as a missing key.
    if (!data.is_object()) throw core::FormatException(std::string("the update info is no object, reading \"") + key + "\"");
    auto it = data.find(key);
    if (it == data.end()) throw core::FormatException(std::string("the update info has no \"") + key + "\"");
    if (it->is_null()) throw core::FormatException(std::string("the update info's \"") + key + "\" is null");
    return KestSpace::KestUtils::TextOf(*it);
}

namespace {

// The result refers into `data`, which must outlive its use.
const nlohmann::ordered_json& ReadArray(const nlohmann::ordered_json& data, const char* key) {
    if (!data.is_object()) throw core::FormatException(std::string("the update info is no object, reading \"") + key + "\"");
    auto it = data.find(key);
    if (it == data.end()) throw core::FormatException(std::string("the update info has no \"") + key + "\"");
    if (!it->is_array()) throw core::FormatException(std::string("the update info's \"") + key + "\" is no list");
    return *it;
}

}  // namespace

std::vector<std::string> GamePatchInfo::ReadHotUpdateUrl(const Dict& data) {
    std::vector<std::string> out;
    for (const Dict& v : ReadArray(data, kHotUpdateUrl)) out.push_back(KestSpace::KestUtils::TextOf(v));
    return out;
}

std::vector<HotUpdateVersion> GamePatchInfo::ReadHotUpdateList(const Dict& data) {
    std::vector<HotUpdateVersion> out;
    for (const Dict& v : ReadArray(data, kHotUpdateList)) {
        if (!v.is_object()) throw core::FormatException("an element of \"hot_update_list\" is no object");
        // One bad element throws away the whole list; a shortened one is not returned.
        out.push_back({ReadText(v, "main"), ReadText(v, "sub")});
    }
    return out;
}

bool GamePatchInfo::ForceUpdate(Dict& data) {
    using KestSpace::Log;
    Log::i("check version force update");
    const std::string forced = ReadText(data, kForceUpdateVersion);
    AssetsUpdateHandler::force_update_version = forced;
    if (forced.empty()) {
        Log::i("force version is empty, not need force update");
        // The url and type have not been read at this point, so a reply with an empty version may
        // leave them out, and the handler keeps its earlier values for them.
        return false;
    }
    AssetsUpdateHandler::force_update_url = ReadText(data, kForceUpdateUrl);
    AssetsUpdateHandler::force_update_type = ReadText(data, kForceUpdateType);
    const std::string& app = engine::Application::Version();
    const DottedVersion appVersion = DottedVersion::Parse(app);
    const DottedVersion forcedVersion = DottedVersion::Parse(forced);
    Log::i("cur version:" + app);
    Log::i("force update version:" + forced);
    // Equal versions don't force an update. App 1.9.5 against forced 1.10.0 does, since 9 is below
    // 10 in the second component; so does 1.2 against 1.2.0.
    if (!(appVersion < forcedVersion)) {
        Log::i("app not need force update");
        return false;
    }
    Log::i("app need force update");
    data.erase(kHotUpdateList);
    data.erase(kHotUpdateUrl);
    // The -1 writes the JSON on one line and false keeps non-ASCII characters as they are. The
    // replace handler substitutes invalid UTF-8, where the default one would throw and the report
    // would not go out.
    KestSpace::KestListenerHandler::Instance().OnResult(
        kForceUpdateFind, data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    return true;
}

GamePatchInfo::Reply GamePatchInfo::ReadInfoReply(std::string_view text, const std::string& failedText) {
    Reply reply;
    const KestSpace::KestNetworkBean bean = KestSpace::KestNetworkBean::Parse(text);
    if (!bean.IsSuccess()) {
        // kind is still Failed, its default, so only the text has to be filled in.
        reply.msg = bean.GetMsg();
        return reply;
    }
    try {
        if (!bean.GetData()) throw core::FormatException("the update info has no \"data\" object");
        // A copy, because ForceUpdate may erase keys from it and the bean is const.
        reply.data = *bean.GetData();
        if (ForceUpdate(reply.data)) {
            reply.kind = Reply::Kind::Forced;
            return reply;
        }
        reply.kind = Reply::Kind::Read;
    } catch (const std::exception& e) {
        KestSpace::Log::e(std::string("update info: ") + e.what());
        reply.kind = Reply::Kind::Failed;
        reply.msg = failedText;
        // Empties the data, so that a Failed reply doesn't carry contents that were only partly
        // checked.
        reply.data = Dict();
    }
    return reply;
}
