// Far moves of the recycling lists against the line-by-line walk: two lists built alike, one
// walking every line, get the same random moves (jumps of any length both ways, through rows of
// mixed sizes); after each move they show the same entries with the same items at the same places,
// hold the same free items, and the fills of what ends up shown come in the same order.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/ui/lists/list_scene.h"
#include "ui/lists/scroll_loop_horizontal.h"
#include "ui/lists/scroll_loop_only_vertical.h"
#include "ui/lists/scroll_loop_vertical.h"

namespace {

using namespace list_scene;

enum class Kind { Vertical, VerticalTwoColumns, Horizontal, OnlyVertical };

// One list, its scene and what its fill callback heard (items named by the order they were first
// filled, which is the order the list made them).
struct Side {
    Scene scene;
    ScrollLoopBase* list = nullptr;
    ScrollLoopSized* sized = nullptr;
    std::map<const GameObject*, int> ordinal;
    std::vector<std::pair<int, int>> fills;  // (index, item)

    int Name(const GameObject* go) {
        auto [it, added] = ordinal.try_emplace(go, static_cast<int>(ordinal.size()));
        return it->second;
    }
    ScrollLoopBase::ItemCall Recorder() {
        return ScrollLoopBase::ItemCall([this](int i, GameObject* go) { fills.emplace_back(i, Name(go)); });
    }
    RectTransform* Content() const { return scene.content; }
};

class FarMoveTest : public ListTest {
protected:
    void Build(Side& side, Kind kind, bool walk) {
        const bool horizontal = kind == Kind::Horizontal;
        side.scene = Make(horizontal ? Vector2{1300, 200} : Vector2{400, 1300}, horizontal, {100, 100});
        if (kind == Kind::OnlyVertical) {
            auto* layout = side.scene.content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
            layout->spacing = 10;
            layout->SetEnabled(false);
            auto* list = side.scene.list->AddComponent<ScrollLoopOnlyVertical>();
            list->itemObj = side.scene.item;
            side.list = list;
        } else {
            auto* grid = side.scene.content->GetGameObject()->AddComponent<GridLayoutGroup>();
            grid->cellSize = {100, 100};
            grid->spacing = horizontal ? Vector2{10, 0} : Vector2{0, 10};
            grid->constraint = horizontal ? GridLayoutGroup::Constraint::FixedRowCount : GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = kind == Kind::VerticalTwoColumns ? 2 : 1;
            if (horizontal) {
                auto* list = side.scene.list->AddComponent<ScrollLoopHorizontal>();
                list->itemObj = side.scene.item;
                side.sized = list;
            } else {
                auto* list = side.scene.list->AddComponent<ScrollLoopVertical>();
                list->itemObj = side.scene.item;
                side.sized = list;
            }
            side.list = side.sized;
        }
        side.list->walkLineByLine = walk;
        side.scene.list->SetActive(true);
        Frames(1);
    }

    static void Init(Side& side, int count) {
        if (side.sized) side.sized->InitItemData(count, side.Recorder(), 0, 0);
        else static_cast<ScrollLoopOnlyVertical*>(side.list)->InitItemData(count, side.Recorder(), 0, 0);
    }

    // What must agree after a move; `since`: the first fill of the move.
    static std::string State(Side& side, size_t since) {
        ScrollLoopBase& l = *side.list;
        std::string s = "shown " + std::to_string(l.showRange[0]) + ".." + std::to_string(l.showRange[1]) + "\nitems";
        for (auto& ref : l.activeItemList) {
            const Vector3 p = ref->GetTransform()->LocalPosition();
            s += " " + std::to_string(side.Name(ref.Get())) + (ref->ActiveSelf() ? "" : "(off)") + "@" +
                 std::to_string(p.x) + "," + std::to_string(p.y);
        }
        s += "\nfree";
        for (auto& ref : l.deactiveItemList) s += " " + std::to_string(side.Name(ref.Get())) + (ref->ActiveSelf() ? "(on)" : "");
        s += "\nfills of the shown";
        for (size_t k = since; k < side.fills.size(); ++k) {
            const auto [index, item] = side.fills[k];
            if (index >= l.showRange[0] && index < l.showRange[1]) s += " " + std::to_string(index) + ":" + std::to_string(item);
        }
        s += "\ncreated " + std::to_string(l.CreatedItemCount()) + " at " + std::to_string(l.curContentPos);
        return s;
    }
};

TEST_F(FarMoveTest, EveryMoveEndsAsTheLineByLineWalkEnds) {
    for (Kind kind : {Kind::Vertical, Kind::VerticalTwoColumns, Kind::Horizontal, Kind::OnlyVertical}) {
        std::mt19937 random(7 + static_cast<int>(kind));
        Engine::Reset();
        Side walk, far;
        Build(walk, kind, true);
        Build(far, kind, false);
        const int count = 2000;
        Init(walk, count);
        Init(far, count);
        // mixed entry sizes (the fixed-size list has none)
        if (walk.sized) {
            for (int k = 0; k < 300; ++k) {
                const int index = static_cast<int>(random() % count);
                const float size = static_cast<float>(40 + random() % 200);
                walk.sized->ChangeItemSize(index, size);
                far.sized->ChangeItemSize(index, size);
            }
        }
        const bool horizontal = kind == Kind::Horizontal;
        const float span = horizontal ? 2000 * 110.0f : static_cast<float>(walk.Content()->GetRect().height);
        size_t farMoves = 0;
        for (int move = 0; move < 60; ++move) {
            // mostly far jumps, some of one screen or less, both ways
            const unsigned shape = random() % 4;
            const float current = horizontal ? -walk.Content()->GetTransform()->LocalPosition().x
                                             : walk.Content()->GetTransform()->LocalPosition().y;
            float to = shape == 0 ? current + static_cast<float>(static_cast<int>(random() % 2600) - 1300)
                                  : static_cast<float>(random() % static_cast<unsigned>(span));
            to = std::max(0.0f, std::min(to, span - 1300));
            const size_t walkSince = walk.fills.size(), farSince = far.fills.size();
            for (Side* side : {&walk, &far})
                side->Content()->GetTransform()->SetLocalPosition(horizontal ? Vector3{-to, 0, 0} : Vector3{0, to, 0});
            Frames(1);
            const std::string expected = State(walk, walkSince);
            ASSERT_EQ(State(far, farSince), expected) << "list kind " << static_cast<int>(kind) << ", move " << move << " to " << to;
            if (far.fills.size() - farSince < walk.fills.size() - walkSince) ++farMoves;
        }
        EXPECT_GT(farMoves, 10u) << "the far list skipped fills on far moves";
    }
}

}  // namespace
