// The link record and click event of the rich-text controls (VelText2, VelTextIncSprites).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/listener_list.h"
#include "platform/engine/value_types.h"

// One link: its first and last vertex index in the control's mesh (4 × its position in the output
// text, and 4 × the position after it minus 1), its href value and its hit boxes in the control's
// local space (one per line it covers).
struct HrefInfo {
    int startIndex = 0;
    int endIndex = 0;
    std::string name;
    std::vector<engine::Rect> boxes;
};

// The click event of one text control: listeners get the clicked link's href value.
class HrefClickEvent {
public:
    int AddListener(std::function<void(const std::string&)> l) { return list_.Add(std::move(l)); }
    void RemoveListener(int id) { list_.Remove(id); }
    void RemoveAllListeners() { list_.Clear(); }
    int ListenerCount() const { return list_.Count(); }
    void Invoke(engine::Object* owner, const std::string& href) const { list_.Invoke(owner, href); }

private:
    engine::ListenerList<const std::string&> list_;
};
