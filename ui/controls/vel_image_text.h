// VelImageText: turns one marked-up text into vertical rows of text pieces and inline images.
// Each non-empty line of the text is one row; in a line, every "<img=NAME scale=F>" tag becomes a
// VelImage showing sprite NAME of the image template's atlas at its native size times F (the part
// of each token after its first '='), and the text around the tags becomes VelText pieces.
//
// Rows, texts and images are copied from their templates once and pooled: a rebuild first puts
// every active one back (deactivated) and takes pooled ones first in, first out; nothing is
// destroyed. After a rebuild a routine switches the layout and the rows off, waits one frame and
// switches them on again, so that the engine lays the rows out anew.
// A malformed tag (no '>' after "<img", or a scale that is not a decimal number) ends the line's
// pieces there; the rows and pieces built before it stay.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layout.h"
#include "platform/engine/object.h"
#include "ui/controls/vel_image.h"
#include "ui/controls/vel_text.h"

class VelImageText : public engine::Behaviour {
public:
    const std::string& text() const { return mText; }
    void set_text(const std::string& value);  // stores it and rebuilds

    engine::Ref<engine::VerticalLayoutGroup> layout;  // stacks the rows
    engine::Ref<engine::GameObject> root;             // row template
    engine::Ref<VelText> textObj;                     // text template
    engine::Ref<VelImage> imgObj;                     // image template; its Atlas holds the inline sprites
    std::string mText;

    // Pools (first in, first out) and what the current text uses, in order.
    std::deque<engine::Ref<engine::GameObject>> rootList;
    std::vector<engine::Ref<engine::GameObject>> activeRootList;
    std::deque<engine::Ref<VelText>> textList;
    std::vector<engine::Ref<VelText>> activeTextList;
    std::deque<engine::Ref<VelImage>> imageList;
    std::vector<engine::Ref<VelImage>> activeImageList;

protected:
    void Awake() override;

private:
    void Rebuild();
    void Recycle();
    engine::GameObject* TakeRow();
    void AddText(engine::GameObject* row, const std::string& piece);
    bool AddImage(engine::GameObject* row, const std::string& tag);  // false: malformed
    engine::Routine Relayout();
};

// Scripts add it by type (AddComponentE).
QN_TYPE(VelImageText, engine::Behaviour)
