// WebViewManager: the handle of one web page that the native side draws over the game. The device
// tools make it with two callbacks of their own (one takes the page's configuration as JSON, one
// shows the page); SetConfig hands the configuration over, Create shows the page (again on every
// call). When the page closes, the native side posts WEBVIEW_EXIT_CODE 10001 (ToolSDK).
//
// The configuration is a WebViewManager::Config, made with Config::Builder. Its JSON (ToJson) is one
// object, keys in this order:
//   "url", "tittle" (texts, null for none), "isModal" (bool), "orientation" (int: 0 follows the
//   device, 1 portrait, 2 landscape), "isNeedShowBar" (bool), "displayBtns" (texts), "absoluteWidth",
//   "absoluteHeight", "widthScale", "heightScale" (numbers; the scales are fractions of the screen),
//   "presetSize" (text), "transparent" (bool).
//
// Builder::SetUrl appends the player's SDK identity as query parameters, in this order: "kest_uid",
// "kest_token", "channel_id", "channel_uid" (KestSDKCache). One is skipped when the URL already has
// "?<key>=" or "&<key>=", or when its value is blank; the rest go after "&" when the URL already holds
// a "?", else after "?", as key=value with the value unescaped: the pages' server reads exactly that
// form. The token therefore sits in the page's address; the address is logged only redacted.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/nullable_string.h"

class WebViewManager {
public:
    static constexpr int ContentFollow = 0;
    static constexpr int ContentPortrait = 1;
    static constexpr int ContentLandscape = 2;
    static constexpr const char* Full = "FULL";
    static constexpr const char* Large = "LARGE";
    static constexpr const char* Medium = "MEDIUM";
    static constexpr const char* Small = "SMALL";
    static constexpr const char* BtnBack = "BACK";
    static constexpr const char* BtnForward = "FORWARD";
    static constexpr const char* BtnRefresh = "REFRESH";
    static constexpr const char* BtnCancel = "CANCEL";

    // A page's configuration: a plain record whose members are all settable except the buttons,
    // which only the builder takes away.
    class Config {
    public:
        core::NullableString Url = std::string();
        core::NullableString Tittle = std::string();
        bool IsModal = false;
        int ContentOrientation = ContentFollow;
        bool IsNeedShowBar = true;
        double WidthScale = 0;
        double HeightScale = 0;
        double AbsoluteWidth = 0;
        double AbsoluteHeight = 0;
        core::NullableString PresetSize = std::string(Medium);
        bool Transparent = false;

        // "BACK", "FORWARD", "REFRESH", "CANCEL" at first, in that order.
        const std::vector<std::string>& DisplayBtns() const { return displayBtns_; }
        // The configuration's JSON (see the top of this file).
        nlohmann::ordered_json ToJson() const;

        // Every setter writes into the one Config the builder made and returns the builder.
        class Builder {
        public:
            Builder() : config_(std::make_shared<Config>()) {}
            // Url = the url with the SDK identity appended (see the top of this file); logged through
            // Log::i as "WebViewManager.SetUrl: " + the url, its token redacted. None stays none.
            Builder& SetUrl(const core::NullableString& url);
            Builder& SetTittle(const core::NullableString& tittle);
            Builder& SetTransparent(bool transparent);
            Builder& IsModal(bool modal);
            Builder& SetOrientation(int orientation);
            Builder& ShowBar(bool show);  // IsNeedShowBar
            Builder& SetPresetSizeMode(const core::NullableString& presetSize);
            Builder& SetSize(double absWidth, double absHeight);
            Builder& SetPercentage(double widthScale, double heightScale);
            // false takes the button out of DisplayBtns; true changes nothing (a button taken out stays out).
            Builder& ShowBtnBack(bool show);
            Builder& ShowBtnForWard(bool show);
            Builder& ShoeBtnRefresh(bool show);
            Builder& ShowBtnCancel(bool show);
            // The builder's own Config (not a copy): later setters still change it.
            std::shared_ptr<Config> Build() const { return config_; }

        private:
            Builder& Drop(const char* button, bool show);
            std::shared_ptr<Config> config_;
        };

    private:
        std::vector<std::string> displayBtns_{BtnBack, BtnForward, BtnRefresh, BtnCancel};
    };

    using SetConfigCallback = std::function<void(const std::string& json)>;
    using ShowCallback = std::function<void()>;

    WebViewManager(SetConfigCallback onInvokeSetConfig, ShowCallback onInvokeShow);
    // Hands the configuration's JSON text to the tools' callback; returns this handle.
    WebViewManager& SetConfig(const Config& config);
    // Shows the page (the tools' show callback).
    void Create();

private:
    SetConfigCallback _onInvokeSetConfig;
    ShowCallback _onInvokeShow;
};
