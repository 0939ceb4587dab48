// The SDK's dialog, tips and loading views as recording views: they keep what they were asked to
// show (texts localised) and the button actions, which tests press; nothing is drawn.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace KestSpace {

class KestDialog {
public:
    static KestDialog& Instance();
    KestDialog& SetAll(const std::string& titleKey, const std::string& messageKey, const std::string& left,
                       const std::string& right);
    KestDialog& SetCallback(std::function<void()> onClickLeft, std::function<void()> onClickRight,
                            std::function<void()> onClickMiddle = nullptr);
    void Show();
    void Click(int button);  // 0 left, 1 right, 2 middle: runs that action and hides the dialog

    bool shown = false;
    std::string title, message, leftText, rightText;
    int showCount = 0;

private:
    std::function<void()> left_, right_, middle_;
};

class KestTips {
public:
    // Localised tips plus the adds; shown (recorded) when not empty.
    static void ShowTips(const std::string& tips, const std::vector<std::string>& adds = {});
    static const std::vector<std::string>& Shown();
    static void Clear();
};

class KestLoading {
public:
    static void show();
    static void hide();
    static bool visible();
};

}  // namespace KestSpace
