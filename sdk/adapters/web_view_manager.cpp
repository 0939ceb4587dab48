#include "sdk/adapters/web_view_manager.h"

#include <algorithm>
#include <utility>

#include "sdk/adapters/kest_log.h"
#include "sdk/core/kest_sdk_cache.h"

namespace {

using Json = nlohmann::ordered_json;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

Json Text(const core::NullableString& s) { return s ? Json(*s) : Json(nullptr); }

// The url with the SDK identity appended: each parameter not there yet and not blank.
std::string AddParams(std::string url) {
    using KestSpace::KestSDKCache;
    const std::pair<const char*, const std::string*> params[] = {
        {"kest_uid", &KestSDKCache::kest_uid},
        {"kest_token", &KestSDKCache::kest_token},
        {"channel_id", &KestSDKCache::channel_id},
        {"channel_uid", &KestSDKCache::channel_uid},
    };
    for (const auto& [key, value] : params) {
        const std::string named = std::string(key) + "=";
        if (url.find("?" + named) != std::string::npos || url.find("&" + named) != std::string::npos) continue;
        if (Blank(*value)) continue;
        url += url.find('?') != std::string::npos ? "&" : "?";
        url += named;
        url += *value;
    }
    return url;
}

}  // namespace

Json WebViewManager::Config::ToJson() const {
    Json j = Json::object();
    j["url"] = Text(Url);
    j["tittle"] = Text(Tittle);
    j["isModal"] = IsModal;
    j["orientation"] = ContentOrientation;
    j["isNeedShowBar"] = IsNeedShowBar;
    j["displayBtns"] = displayBtns_;
    j["absoluteWidth"] = AbsoluteWidth;
    j["absoluteHeight"] = AbsoluteHeight;
    j["widthScale"] = WidthScale;
    j["heightScale"] = HeightScale;
    j["presetSize"] = Text(PresetSize);
    j["transparent"] = Transparent;
    return j;
}

using Builder = WebViewManager::Config::Builder;

Builder& Builder::SetUrl(const core::NullableString& url) {
    config_->Url = url ? core::NullableString(AddParams(*url)) : std::nullopt;
    KestSpace::Log::i("WebViewManager.SetUrl: " + config_->Url.value_or("null"));  // the log redacts the token
    return *this;
}
Builder& Builder::SetTittle(const core::NullableString& tittle) {
    config_->Tittle = tittle;
    return *this;
}
Builder& Builder::SetTransparent(bool transparent) {
    config_->Transparent = transparent;
    return *this;
}
Builder& Builder::IsModal(bool modal) {
    config_->IsModal = modal;
    return *this;
}
Builder& Builder::SetOrientation(int orientation) {
    config_->ContentOrientation = orientation;
    return *this;
}
Builder& Builder::ShowBar(bool show) {
    config_->IsNeedShowBar = show;
    return *this;
}
Builder& Builder::SetPresetSizeMode(const core::NullableString& presetSize) {
    config_->PresetSize = presetSize;
    return *this;
}
Builder& Builder::SetSize(double absWidth, double absHeight) {
    config_->AbsoluteWidth = absWidth;
    config_->AbsoluteHeight = absHeight;
    return *this;
}
Builder& Builder::SetPercentage(double widthScale, double heightScale) {
    config_->WidthScale = widthScale;
    config_->HeightScale = heightScale;
    return *this;
}
Builder& Builder::Drop(const char* button, bool show) {
    if (!show) std::erase(config_->displayBtns_, std::string(button));
    return *this;
}
Builder& Builder::ShowBtnBack(bool show) { return Drop(BtnBack, show); }
Builder& Builder::ShowBtnForWard(bool show) { return Drop(BtnForward, show); }
Builder& Builder::ShoeBtnRefresh(bool show) { return Drop(BtnRefresh, show); }
Builder& Builder::ShowBtnCancel(bool show) { return Drop(BtnCancel, show); }

WebViewManager::WebViewManager(SetConfigCallback onInvokeSetConfig, ShowCallback onInvokeShow)
    : _onInvokeSetConfig(std::move(onInvokeSetConfig)), _onInvokeShow(std::move(onInvokeShow)) {}

WebViewManager& WebViewManager::SetConfig(const Config& config) {
    if (_onInvokeSetConfig) _onInvokeSetConfig(config.ToJson().dump());
    return *this;
}

void WebViewManager::Create() {
    if (_onInvokeShow) _onInvokeShow();
}
