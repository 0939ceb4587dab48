// DebugResSnapshoot against real loads of packed bundles: what was loaded after the snapshot and
// what was released since, every 3 s of real time while the switch is on.
#include "graphics/debug_tools/debug_res_snapshoot.h"
#include "tests/resource/resource_fixture.h"

namespace {

class SnapshotTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        PackAll({Bundle("t/kept.txt", {}, {engine::PackAsset::Text("kept", "1")}),
                 Bundle("t/gone.txt", {}, {engine::PackAsset::Text("gone", "2")}),
                 Bundle("t/again.txt", {}, {engine::PackAsset::Text("again", "3")}),
                 Bundle("t/fresh.txt", {}, {engine::PackAsset::Text("fresh", "4")})});
        snap = engine::GameObject::Create("Snap")->AddComponent<DebugResSnapshoot>();
    }
    // Loads "t/<name>.txt": the bundle's and the asset's handles join the held table.
    std::shared_ptr<ResourceLoad::ResRef> Load(const std::string& name) {
        std::shared_ptr<ResourceLoad::ResRef> ref;
        M().LoadText("t/" + name + ".txt", [&ref](std::shared_ptr<engine::TextAsset>, std::shared_ptr<ResourceLoad::ResRef> r) { ref = r; });
        Settle();
        EXPECT_TRUE(ref) << name;
        return ref;
    }
    void ReleaseAndFree(std::shared_ptr<ResourceLoad::ResRef>& ref) {
        ref->Release();
        ref.reset();
        Frame();
        static_cast<engine::ManualClock&>(engine::Engine::GetClock()).Advance(11);  // past the bin's delay
        Frame();
    }
    // Whether a key of the list names the resource (its bundle or its asset).
    static bool Has(const std::vector<std::string>& list, const std::string& name) {
        for (const auto& key : list)
            if (key.find("t/" + name + ".txt") == 0) return true;
        return false;
    }
    static bool Holds(const std::string& name) {
        for (const auto& [key, h] : M().mResMap)
            if (key.find("t/" + name + ".txt") == 0) return true;
        return false;
    }
    bool Snapped(const std::string& name) const {
        for (const auto& [key, value] : snap->mSnapshootResMap)
            if (key.find("t/" + name + ".txt") == 0 && value == key) return true;
        return false;
    }
    DebugResSnapshoot* snap = nullptr;
};

}  // namespace

TEST_F(SnapshotTest, ListsLoadedAndReleasedButNotReleasedAndLoadedAgain) {
    auto kept = Load("kept");
    auto gone = Load("gone");
    auto again = Load("again");
    ASSERT_TRUE(Holds("gone"));
    Frame();  // switch off: nothing
    EXPECT_TRUE(snap->mSnapshootResMap.empty());
    snap->mStartSnapshoot = true;
    Frame();
    EXPECT_TRUE(Snapped("kept"));
    EXPECT_TRUE(Snapped("gone"));
    ReleaseAndFree(gone);
    ReleaseAndFree(again);
    ASSERT_FALSE(Holds("gone"));
    ASSERT_FALSE(Holds("again"));
    again = Load("again");
    auto fresh = Load("fresh");
    static_cast<engine::ManualClock&>(engine::Engine::GetClock()).Advance(3.5);
    Frame();
    EXPECT_TRUE(Has(snap->mIncreaseList, "fresh"));
    EXPECT_TRUE(Has(snap->mReduceList, "gone"));
    EXPECT_EQ(snap->mIncreaseList.size(), 2u);  // the bundle and its asset
    EXPECT_EQ(snap->mReduceList.size(), 2u);
    for (const char* n : {"again", "kept"}) {
        EXPECT_FALSE(Has(snap->mIncreaseList, n)) << n;
        EXPECT_FALSE(Has(snap->mReduceList, n)) << n;
    }
    // No refresh until 3 s have passed since the last one.
    snap->mUpdateStartTime = engine::Time::RealtimeSinceStartup() + 100;
    ReleaseAndFree(fresh);
    Frame();
    EXPECT_TRUE(Has(snap->mIncreaseList, "fresh"));
    // Off, then on again: a new snapshot of what is held now.
    snap->mStartSnapshoot = false;
    Frame();
    snap->mStartSnapshoot = true;
    Frame();
    EXPECT_FALSE(Snapped("gone"));
    EXPECT_FALSE(Snapped("fresh"));
    EXPECT_TRUE(Snapped("again"));
    EXPECT_TRUE(Snapped("kept"));
}
