#include "sdk/adapters/kest_views.h"

#include "sdk/adapters/kest_localization_manager.h"

namespace KestSpace {
namespace {

std::string Local(const std::string& key) { return KestLocalizationManager::GetInstance()->GetLocalText(key).value_or(""); }

std::vector<std::string>& Tips() {
    static std::vector<std::string> t;
    return t;
}

bool& LoadingVisible() {
    static bool v = false;
    return v;
}

}  // namespace

KestDialog& KestDialog::Instance() {
    static KestDialog d;
    return d;
}

KestDialog& KestDialog::SetAll(const std::string& titleKey, const std::string& messageKey, const std::string& left,
                               const std::string& right) {
    title = Local(titleKey);
    message = Local(messageKey);
    leftText = Local(left);
    rightText = Local(right);
    return *this;
}

KestDialog& KestDialog::SetCallback(std::function<void()> onClickLeft, std::function<void()> onClickRight,
                                    std::function<void()> onClickMiddle) {
    left_ = std::move(onClickLeft);
    right_ = std::move(onClickRight);
    middle_ = std::move(onClickMiddle);
    return *this;
}

void KestDialog::Show() {
    shown = true;
    ++showCount;
}

void KestDialog::Click(int button) {
    shown = false;
    const std::function<void()>& a = button == 0 ? left_ : button == 1 ? right_ : middle_;
    if (a) a();
}

void KestTips::ShowTips(const std::string& tips, const std::vector<std::string>& adds) {
    std::string text = Local(tips);
    for (const std::string& a : adds) text += a;
    if (!text.empty()) Tips().push_back(std::move(text));
}

const std::vector<std::string>& KestTips::Shown() { return Tips(); }
void KestTips::Clear() { Tips().clear(); }

void KestLoading::show() { LoadingVisible() = true; }
void KestLoading::hide() { LoadingVisible() = false; }
bool KestLoading::visible() { return LoadingVisible(); }

}  // namespace KestSpace
