/*
 * Turns a marked-up string into rows of text and image controls, reusing deactivated objects
 * before it clones templates. Setting the text runs the whole path: Recycle empties the active
 * lists into the pools, then Rebuild cuts each line at its tags and passes the pieces to AddText
 * and AddImage in reading order. Recycle has to come first, since the rows and pieces taken
 * afterwards are recorded in those same active lists. Pooled objects are moved to the last sibling
 * place, so that the order under a parent follows the text and not their earlier use.
 */
#include "ui/controls/vel_image_text.h"

#include <charconv>

#include "platform/engine/instantiate.h"
#include "platform/engine/routine.h"
#include "platform/engine/transform.h"

namespace {

// A token's value: what follows its first '=' (the whole token without one).
std::string ValueOf(const std::string& token) {
    // Only the first '=' splits: "img=coin" gives "coin" and "a=b=c" gives "b=c".
    const std::size_t eq = token.find('=');
    return eq == std::string::npos ? token : token.substr(eq + 1);
}

std::vector<std::string> SplitSpaces(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final token is stored too. Two
    // spaces in a row give an empty token, and an empty string gives one empty token, so the
    // result has at least one element.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == ' ') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// Pooled references whose object has gone are dropped on the way to the first live one. The result
// is null only when neither a pooled object nor a clone can be had, and the caller activates what
// it gets.
template <class T>
T* TakeFrom(std::deque<engine::Ref<T>>& pool, const engine::Ref<T>& tmpl, engine::Transform* parent) {
    while (!pool.empty()) {
        T* item = pool.front().Get();
        pool.pop_front();
        if (item) {
            // A pooled piece still hangs under the row of an earlier text, so it must move to the
            // new row.
            item->GetTransform()->SetParent(parent, false);
            item->GetTransform()->SetAsLastSibling();
            return item;
        }
    }
    T* original = tmpl.Get();
    return original ? engine::Instantiate(original, parent, false) : nullptr;
}

}  // namespace

// The templates are hidden so that they don't show beside their copies; the code that takes a copy
// activates it.
void VelImageText::Awake() {
    if (engine::GameObject* r = root.Get()) r->SetActive(false);
    if (VelText* t = textObj.Get()) t->GetGameObject()->SetActive(false);
    if (VelImage* i = imgObj.Get()) i->GetGameObject()->SetActive(false);
}

void VelImageText::set_text(const std::string& value) {
    mText = value;
    Rebuild();
}

// Each list is walked from its end, so with an empty pool the texts A, B, C are queued as C, B, A
// and the next rebuild takes C first. References to objects that have gone are not pooled.
void VelImageText::Recycle() {
    for (auto it = activeRootList.rbegin(); it != activeRootList.rend(); ++it)
        if (engine::GameObject* go = it->Get()) {
            go->SetActive(false);
            rootList.push_back(*it);
        }
    for (auto it = activeImageList.rbegin(); it != activeImageList.rend(); ++it)
        if (VelImage* img = it->Get()) {
            img->GetGameObject()->SetActive(false);
            imageList.push_back(*it);
        }
    for (auto it = activeTextList.rbegin(); it != activeTextList.rend(); ++it)
        if (VelText* t = it->Get()) {
            t->GetGameObject()->SetActive(false);
            textList.push_back(*it);
        }
    activeRootList.clear();
    activeImageList.clear();
    activeTextList.clear();
}

// Rows are cloned under this control, so a pooled one needs only its sibling place renewed, not
// its parent. The row is listed as active here, but Rebuild switches it on after filling it.
engine::GameObject* VelImageText::TakeRow() {
    engine::Transform* self = GetTransform();
    while (!rootList.empty()) {
        engine::GameObject* row = rootList.front().Get();
        rootList.pop_front();
        if (row) {
            row->GetTransform()->SetAsLastSibling();
            activeRootList.emplace_back(row);
            return row;
        }
    }
    engine::GameObject* original = root.Get();
    engine::GameObject* row = original ? engine::Instantiate(original, self, false) : nullptr;
    if (row) {
        row->GetTransform()->SetAsLastSibling();
        activeRootList.emplace_back(row);
    }
    return row;
}

void VelImageText::AddText(engine::GameObject* row, const std::string& piece) {
    VelText* t = TakeFrom(textList, textObj, row->GetTransform());
    if (!t) return;
    t->GetGameObject()->SetActive(true);
    t->SetText(piece);
    activeTextList.emplace_back(t);
}

// The tag comes without its angle brackets: "img=coin scale=0.5" splits into "img=coin" and
// "scale=0.5". Tokens after the second are ignored. When no image can be had the result is still
// true, so the rest of the line is built.
bool VelImageText::AddImage(engine::GameObject* row, const std::string& tag) {
    const std::vector<std::string> tokens = SplitSpaces(tag);
    float scale = 1;
    if (tokens.size() > 1) {
        const std::string v = ValueOf(tokens[1]);
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), scale);
        // The whole value must be a number: "0.5x" stops at the x and fails, as does an empty
        // value. Checking before TakeFrom keeps a malformed tag from taking an image out of the
        // pool.
        if (ec != std::errc() || end != v.data() + v.size()) return false;
    }
    VelImage* img = TakeFrom(imageList, imgObj, row->GetTransform());
    if (!img) return true;
    img->GetGameObject()->SetActive(true);
    if (VelImage* tmpl = imgObj.Get(); tmpl && !img->Atlas()) img->SetAtlas(tmpl->Atlas());
    img->SetSpriteName(ValueOf(tokens.front()));
    // The native size has to be set before scaling, because the factor is applied to the size read
    // back: 40 by 20 at 0.5 becomes 20 by 10.
    img->SetNativeSize();
    if (tokens.size() > 1)
        if (engine::RectTransform* rt = img->rectTransform()) {
            const engine::Vector2 s = rt->SizeDelta();
            rt->SetSizeDelta({s.x * scale, s.y * scale});
        }
    activeImageList.emplace_back(img);
    return true;
}

void VelImageText::Rebuild() {
    Recycle();
    if (mText.empty()) return;
    std::size_t start = 0;
    while (start <= mText.size()) {
        std::size_t nl = mText.find('\n', start);
        if (nl == std::string::npos) nl = mText.size();
        std::string line = mText.substr(start, nl - start);
        start = nl + 1;
        if (!line.empty()) {
            engine::GameObject* row = TakeRow();
            if (!row) return;
            std::size_t at;
            bool ok = true;
            // The line is shortened from the front after each tag: "Hi <img=a> x" gives the text
            // "Hi ", the tag "img=a" and the rest " x", which is searched again.
            while (ok && (at = line.find("<img")) != std::string::npos) {
                if (at > 0) AddText(row, line.substr(0, at));
                const std::size_t close = line.find('>', at);
                if (close == std::string::npos) {
                    ok = false;
                    break;
                }
                ok = AddImage(row, line.substr(at + 1, close - at - 1));
                line = line.substr(close + 1);
            }
            if (ok && !line.empty()) AddText(row, line);
            row->SetActive(true);
        }
        if (nl == mText.size()) break;
    }
    // The routine is started only while this control is active and enabled; otherwise the rows
    // stay as just built.
    if (IsActiveAndEnabled()) StartRoutine(Relayout());
}

engine::Routine VelImageText::Relayout() {
    engine::VerticalLayoutGroup* group = layout.Get();
    if (group) group->SetEnabled(false);
    // The copy makes both passes go over the same rows even if activeRootList changes during the
    // awaited frame.
    std::vector<engine::Ref<engine::GameObject>> rows = activeRootList;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (engine::GameObject* go = it->Get()) go->SetActive(false);
    co_await engine::NextFrame{};
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (engine::GameObject* go = it->Get()) go->SetActive(true);
    // The layout is fetched again because the group may have gone during the wait.
    if (engine::VerticalLayoutGroup* g = layout.Get()) g->SetEnabled(true);
}
