/*
 * Shows one identity form, submits what the player typed, and polls the server while the answer is
 * pending. show fills the single form and wires its buttons; a submission then ends in a failure
 * report, a decision or the polling routine. Polling and the status handlers share totalTime and
 * isQueryStatus: the routine counts down and sends queries, and a handler ends it by clearing the
 * flag. Replies can arrive after the form is gone, so network callbacks hold a Ref and do nothing
 * when it is empty.
 */
#include "sdk/core/kest_real_name.h"

#include <nlohmann/json.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/input_field.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/json_read.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"
#include "sdk/adapters/kest_utils.h"
#include "sdk/adapters/kest_views.h"
#include "sdk/core/kest_network.h"
#include "sdk/core/kest_network_bean.h"
#include "sdk/core/kest_sdk_cache.h"
#include "sdk/core/kest_sdk_urls.h"

namespace KestSpace {
namespace {

using Json = nlohmann::ordered_json;

// The slot of the single live form: Awake fills it, OnDestroy and remove empty it.
engine::Ref<KestRealName>& Current() {
    static engine::Ref<KestRealName> r;
    return r;
}

engine::GameObject* Child(engine::GameObject* parent, const std::string& name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->GetTransform()->SetParent(parent->GetTransform(), false);
    return go;
}

// The form's template: the parts at the paths the form looks up.
engine::GameObject* MakeTemplate() {
    // The names built here must match the paths that Awake looks up, or the matching fields stay
    // null.
    engine::GameObject* root = engine::GameObject::Create("KestRealName");
    engine::GameObject* panel = Child(root, "Panel");
    panel->AddComponent<engine::Image>();
    for (const char* n : {"Text", "Content", "NameTitle", "CardTitle"}) Child(panel, n)->AddComponent<engine::Text>();
    for (const char* n : {"NameInput", "CardInput"}) {
        engine::GameObject* field = Child(panel, n);
        // The placeholder must be created before the typed text, because Awake takes child 0 of
        // each input as its hint.
        Child(field, "Placeholder")->AddComponent<engine::Text>();
        Child(field, "Text")->AddComponent<engine::Text>();
        field->AddComponent<engine::InputField>();
    }
    engine::GameObject* submit = Child(panel, "SubmitBtn");
    Child(submit, "Text")->AddComponent<engine::Text>();
    submit->AddComponent<engine::Image>();
    submit->AddComponent<engine::Button>();
    Child(panel, "CloseBtn")->AddComponent<engine::Button>();
    return root;
}

template <class T>
T* At(engine::Component* c, std::string_view path) {
    engine::Transform* t = c->GetGameObject()->GetTransform()->Find(path);
    return t ? t->GetGameObject()->GetComponent<T>() : nullptr;
}

template <class T>
T* FirstChild(engine::Component* c) {
    // Takes a null component, so Awake can pass on the result of a lookup that found nothing.
    engine::Transform* t = c ? c->GetGameObject()->GetTransform()->GetChild(0) : nullptr;
    return t ? t->GetGameObject()->GetComponent<T>() : nullptr;
}

// "flag" of a reply's data, when it is there.
std::optional<int> FlagOf(const Json& j) {
    // Each key is tested before it is read, since operator[] on a const JSON value is undefined
    // for a missing key.
    if (!j.contains("data") || !j["data"].is_object() || !j["data"].contains("flag")) return std::nullopt;
    const Json& f = j["data"]["flag"];
    if (f.is_number_integer()) return f.get<int>();
    if (f.is_string()) {
        try {
            // Text that is no number or does not fit an int makes stoi throw, and the reply then
            // counts as having no flag.
            return std::stoi(f.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

// Needs a reply that has "data". Both callers call it only after FlagOf returned a value, which
// proves that.
std::string CrcOf(const Json& j) {
    return j["data"].contains("crc") ? KestUtils::TextOf(j["data"]["crc"]) : std::string();
}

// Name and card number travel only over HTTPS.
bool Secure(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    Log::e("real-name service: the address is not https; nothing is sent");
    return false;
}

std::string MsgOf(const Json& j) { return j.contains("msg") ? KestUtils::TextOf(j["msg"]) : std::string(); }

// The number 1 and the text "1" both give 1. A missing status or any other text gives 0, which
// callers treat as a failure.
int StatusOf(const Json& j) {
    if (!j.contains("status")) return 0;
    const Json& s = j["status"];
    if (s.is_number_integer()) return s.get<int>();
    return s.is_string() && s.get<std::string>() == "1" ? 1 : 0;
}

}  // namespace

KestRealName* KestRealName::Live() { return Current().Get(); }

KestRealName* KestRealName::Instance() {
    if (KestRealName* f = Live()) return f;
    // The template's parts must exist before the component is added, because Awake looks them up,
    // and show uses those fields as soon as this returns.
    return MakeTemplate()->AddComponent<KestRealName>();
}

void KestRealName::Awake() {
    Current() = engine::Ref<KestRealName>(this);
    mainPanel = At<engine::Image>(this, "Panel");
    title = At<engine::Text>(this, "Panel/Text");
    content = At<engine::Text>(this, "Panel/Content");
    nameTitle = At<engine::Text>(this, "Panel/NameTitle");
    cardTitle = At<engine::Text>(this, "Panel/CardTitle");
    nameInput = At<engine::InputField>(this, "Panel/NameInput");
    cardInput = At<engine::InputField>(this, "Panel/CardInput");
    nameHint = FirstChild<engine::Text>(nameInput);
    cardHint = FirstChild<engine::Text>(cardInput);
    confirmBtn = At<engine::Button>(this, "Panel/SubmitBtn");
    confirmLabel = FirstChild<engine::Text>(confirmBtn);
    closeBtn = At<engine::Button>(this, "Panel/CloseBtn");
}

void KestRealName::Start() {
    inputs = KestUtils::FindAllInputField(this);
    if (mainPanel) mainPanel->spriteName = "Images/CustomStyle/Kest_bg";
    if (confirmBtn)
        if (auto* img = confirmBtn->GetGameObject()->GetComponent<engine::Image>()) img->spriteName = "Images/CustomStyle/Kest_right";
}

void KestRealName::Update() {
    // inputs is filled in Start and stays empty until then, hence the test.
    if (engine::Input::GetKeyDown(engine::KeyCode::Tab) && !inputs.empty()) KestUtils::SwitchFocus(inputs);
}

void KestRealName::OnDestroy() {
    // Clears the slot only while it still refers to this form, so that a late destruction cannot
    // unregister a newer one.
    if (Current().Raw() == this) Current().Reset();
}

void KestRealName::show(OnRealNameSuc realNameSuc, OnRealNameFail realNameFail, OnRealNameClose realNameClose) {
    KestRealName* f = Instance();
    KestUtils::SetTextWithLocal(f->title, "REAL_NAME_TITLE");
    KestUtils::SetTextWithLocal(f->content, "REAL_NAME_TIPS");
    KestUtils::SetTextWithLocal(f->nameHint, "REAL_NAME_NAME_HINT");
    KestUtils::SetTextWithLocal(f->cardHint, "REAL_NAME_ID_HINT");
    KestUtils::SetTextWithLocal(f->nameTitle, "NAME");
    KestUtils::SetTextWithLocal(f->cardTitle, "CARD_ID");
    KestUtils::SetTextWithLocal(f->confirmLabel, "REAL_NAME_SUBMIT");
    f->onRealNameSuc_ = std::move(realNameSuc);
    f->onRealNameFail_ = std::move(realNameFail);
    f->onRealNameClose_ = std::move(realNameClose);
    if (f->confirmBtn) {
        // Instance may return a form that is already open. Without this, a second show would leave
        // two listeners and one click would submit twice.
        f->confirmBtn->RemoveAllListeners();
        f->confirmBtn->AddListener([f] { f->onConfirmClick(); });
    }
    if (f->closeBtn) {
        f->closeBtn->RemoveAllListeners();
        f->closeBtn->AddListener([f] { f->OnClickClose(); });
    }
    f->GetGameObject()->SetActive(true);
}

// ordered_json keeps insertion order, and the two requests differ in it: a submission has gid,
// pid, open_id after the identity values, a status query has gid, open_id, pid. Moving a line
// changes the order handed to GetSign and GetRequestURL.
std::string KestRealName::SignedUrl(const std::string& url, bool withIdentity) {
    // Every value goes URL-encoded; the sign is made over the plain values (GetSign unescapes).
    Json params = Json::object();
    if (withIdentity) {
        params["card_id"] = KestUtils::UrlEncode(cardInput ? cardInput->GetText() : "");
        params["name"] = KestUtils::UrlEncode(nameInput ? nameInput->GetText() : "");
    }
    params["gid"] = KestUtils::UrlEncode(KestSDKCache::gid);
    if (withIdentity) {
        params["pid"] = KestUtils::UrlEncode(KestSDKCache::channel_id);
        params["open_id"] = KestUtils::UrlEncode(KestSDKCache::channel_uid);
    } else {
        params["open_id"] = KestUtils::UrlEncode(KestSDKCache::channel_uid);
        params["pid"] = KestUtils::UrlEncode(KestSDKCache::channel_id);
    }
    params["time"] = std::to_string(KestUtils::GetTimestamp());
    // The right side is evaluated first, so GetSign sees the parameters without a "sign" key. When
    // it gives no signature, the value sent is empty.
    params["sign"] = KestUtils::GetSign(&params, KestConfigManager::Instance().ConfigScriptable->realNameSignKey).value_or("");
    return KestUtils::GetRequestURL(url, params);
}

void KestRealName::onConfirmClick() {
    Log::i("on real name confirm btn click");
    // A wrong number only shows a tip; the fail callback is not called, and the form stays open
    // for correction.
    if (!cardInput || !KestUtils::checkIdCard(cardInput->GetText())) {
        Log::i("请输入正确的身份证号码！");
        KestTips::ShowTips("INPUT_CORRECT_ID");
        return;
    }
    if (!Secure(KestSDKUrls::Real_Name_URL)) {
        KestTips::ShowTips("NET_ERROR");
        if (onRealNameFail_) onRealNameFail_("NET_ERROR");
        return;
    }
    // The player may close the form before the answer comes. The Ref then yields null, and neither
    // a tip nor a callback follows.
    engine::Ref<KestRealName> self(this);
    KestNetwork::Instance()->DoGet(
        SignedUrl(KestSDKUrls::Real_Name_URL, true),
        [self](const std::string& text) {
            KestRealName* f = self.Get();
            if (!f) return;
            const Json j = ReadReply(text);
            // Covers unreadable text, for which ReadReply gives a discarded value, as well as
            // valid JSON that is not an object.
            if (!j.is_object()) {
                KestTips::ShowTips("NET_ERROR");
                if (f->onRealNameFail_) f->onRealNameFail_("NET_ERROR");
                return;
            }
            const std::string msg = MsgOf(j);
            if (StatusOf(j) != 1) {
                KestTips::ShowTips(msg);
                if (f->onRealNameFail_) f->onRealNameFail_(msg);
                return;
            }
            const std::optional<int> flag = FlagOf(j);
            if (!flag) return;
            KestTips::ShowTips(msg);
            if (*flag <= 0) {
                f->startQueryRealNameStatus();
                return;
            }
            f->Decided(*flag, CrcOf(j));
        },
        [self](const std::string&) {
            KestRealName* f = self.Get();
            if (!f) return;
            KestTips::ShowTips("NET_ERROR");
            if (f->onRealNameFail_) f->onRealNameFail_("NET_ERROR");
        },
        true, false, true);
}

void KestRealName::Decided(int flag, const std::string& crc) {
    if (!onRealNameSuc_) return;
    // Calls a copy, because the callback may itself replace or destroy the member, for instance by
    // calling show or remove.
    OnRealNameSuc suc = onRealNameSuc_;
    suc(flag, crc);
    remove();
}

void KestRealName::startQueryRealNameStatus() {
    // Only one countdown may run: two would both decrement totalTime, and the query steps would
    // come too early.
    if (polling_.IsRunning()) StopRoutine(polling_);
    polling_ = StartRoutine(Polling());
}

// Counts from 30, one step a second after a first wait of one second. The queries at t 26, 16 and
// 1 therefore go out about 5, 15 and 30 seconds after the start, and the loop ends one second
// later, when t is 0 and totalTime becomes -1.
engine::Routine KestRealName::Polling() {
    if (confirmBtn) confirmBtn->SetInteractable(false);
    isQueryStatus = true;
    totalTime = 30;
    co_await engine::WaitForSeconds{1};
    for (;;) {
        const int t = totalTime;
        // Lowered before the query, so that the last one (t is 1) runs with totalTime at 0. The
        // handlers take that as the final attempt, even when the address is refused inside the
        // call itself.
        totalTime = t - 1;
        if (t == 26 || t == 16 || t == 1) queryUserRealNameStatus();
        // isQueryStatus is false here once a handler has called clearQueryStatus; the routine then
        // ends without a further reset.
        if (totalTime < 0 || !isQueryStatus) break;
        co_await engine::WaitForSeconds{1};
    }
    // Undecided at the end: the player may submit once more.
    if (isQueryStatus) clearQueryStatus();
}

void KestRealName::queryUserRealNameStatus() {
    if (!Secure(KestSDKUrls::Query_Real_Name_Status_URL)) {
        OnStatusError("NET_ERROR");
        return;
    }
    engine::Ref<KestRealName> self(this);
    KestNetwork::Instance()->DoGet(
        SignedUrl(KestSDKUrls::Query_Real_Name_Status_URL, false),
        [self](const std::string& text) {
            if (KestRealName* f = self.Get()) f->OnStatusReply(text);
        },
        [self](const std::string& msg) {
            if (KestRealName* f = self.Get()) f->OnStatusError(msg);
        },
        true, false, true);
}

void KestRealName::OnStatusReply(const std::string& text) {
    const Json j = ReadReply(text);
    if (!j.is_object()) {
        OnStatusError("数据解析错误");
        return;
    }
    const std::string msg = MsgOf(j);
    if (StatusOf(j) == 1) {
        const std::optional<int> flag = FlagOf(j);
        // Still pending: the countdown goes on, and a later query may bring the decision.
        if (!flag || *flag <= 0) return;
        KestTips::ShowTips(msg);
        // Must come before Decided, which destroys the form when it has a success callback.
        clearQueryStatus();
        Decided(*flag, CrcOf(j));
        return;
    }
    KestTips::ShowTips(msg);
    // An earlier refusal, say to the query at t 26, only shows its message. The failure is
    // reported just while totalTime is 0, after the last query.
    if (onRealNameFail_ && totalTime == 0) {
        KestTips::ShowTips("REAL_NAME_FAIL_CHECK");
        // Sets totalTime back to 30, so a further reply cannot report the failure again. It comes
        // before the callback, which may remove the form.
        clearQueryStatus();
        onRealNameFail_(msg);
    }
}

void KestRealName::OnStatusError(const std::string& msg) {
    // Errors during the countdown are dropped, because a later query may still succeed.
    if (onRealNameFail_ && totalTime == 0) {
        clearQueryStatus();
        onRealNameFail_(msg);
    }
}

// Does not stop the routine itself; Polling sees the lowered flag at its next check and leaves the
// loop.
void KestRealName::clearQueryStatus() {
    totalTime = 30;
    isQueryStatus = false;
    if (confirmBtn) confirmBtn->SetInteractable(true);
}

void KestRealName::OnClickClose() {
    if (!onRealNameClose_) return;
    // Copied for the same reason as in Decided; the form still exists while the callback runs.
    OnRealNameClose close = onRealNameClose_;
    close();
    remove();
}

void KestRealName::remove() {
    if (KestRealName* f = Live()) {
        // Emptied before the destruction, so Live finds no form while OnDestroy runs. The object
        // destroyed is usually the caller's own, so no member may be touched afterwards.
        Current().Reset();
        engine::DestroyImmediate(f->GetGameObject());
    }
}

}  // namespace KestSpace
