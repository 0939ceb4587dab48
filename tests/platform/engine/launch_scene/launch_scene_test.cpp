// Scene files, rectangle offsets, screen and device state, the local clock and built-in resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/local_clock.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"

namespace {

using namespace engine;

// Gives each test a reset engine and console, and a directory of its own that holds the "Scenes"
// folder scene files are read from.
class LaunchSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Console::Reset();
        Console::SetEcho(false);
        // The running test's name is part of the path, so tests in this fixture don't write into
        // each other's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("qn_scene_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that never got to TearDown may have left behind. A directory that
        // doesn't exist is no error here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "Scenes");
    }
    void TearDown() override {
        Engine::Reset();
        Console::Reset();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

// Records what every other object looked like when it woke.
struct Witness : Behaviour {
    // Static, so it outlives the objects and the test; a test that reads it has to clear it first.
    static inline std::vector<std::string> woke;
    void Awake() override {
        // B's camera, looked for among inactive objects too.
        woke.push_back(GetGameObject()->Name() + (FindObjectOfType<Camera>(true) ? "+B" : "-B"));
    }
};

TEST_F(LaunchSceneTest, SceneFileObjectsAllExistBeforeAnyWakes) {
    // Ties the type name used in the scene text to a function that adds the component and answers
    // whether that worked. It has to be registered before the scene is loaded.
    RegisterTemplateComponent("Witness", [](GameObject* go, const std::string&) {
        return go->AddComponent<Witness>() != nullptr;
    });
    Witness::woke.clear();
    // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
    // before LoadScene reads it.
    std::ofstream(dir_ / "Scenes" / "Launcher.json") << R"({"objects": [
        {"name": "A", "components": [{"type": "Witness"}], "children": [{"name": "A1"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Witness"}]},
        {"name": "B", "components": [{"type": "Witness"}, {"type": "Camera", "fieldOfView": 50}]}]})";
    // LoadScene turns the name "Launcher" into Scenes/Launcher.json under this path, so the path
    // has to be set first.
    Application::SetDataPath(dir_.string());
    LoadScene("Launcher");
    EXPECT_EQ(ActiveSceneName(), "Launcher");
    // A stands before B in the file and still finds B's camera, so waking starts after the last
    // object is built. Within B the Witness also comes before the Camera. Hidden adds no entry,
    // since an inactive object doesn't wake.
    EXPECT_EQ(Witness::woke, (std::vector<std::string>{"A+B", "B+B"}));
    ASSERT_NE(GameObject::Find("A/A1"), nullptr);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);  // inactive, as the file says
    EXPECT_FLOAT_EQ(GameObject::Find("B")->GetComponent<Camera>()->FieldOfView(), 50);
    LoadScene("Other");  // no such file: an empty scene
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    Engine::RunFrame(0.02f);  // the freed template behaviours are no longer listed
}

TEST_F(LaunchSceneTest, MalformedScenesMakeNothing) {
    // In order: not JSON, no "objects", "objects" not a list, an entry that isn't an object, and
    // "children" not a list. The last two have a good object before the bad one, so a loader that
    // built as it read would leave "ok" behind.
    for (const char* text : {"nope", "{}", R"({"objects": 3})", R"({"objects": [{"name": "ok"}, 7]})",
                             R"({"objects": [{"name": "ok"}, {"children": 5}]})"}) {
        SCOPED_TRACE(text);
        // Without this, the error logged for the previous text would satisfy the check for this
        // one.
        Console::Clear();
        EXPECT_FALSE(LoadSceneObjects(text, "bad"));
        EXPECT_EQ(GameObject::Find("ok"), nullptr);
        bool named = false;
        // The name is looked for with its quotes, as the message prints it.
        for (const auto& e : Console::Entries()) named |= e.type == LogType::Error && e.text.find("\"bad\"") != std::string::npos;
        EXPECT_TRUE(named);
    }
}

// 100,000 nested arrays under a field of an object or a component, or as the tree itself: refused
// by the bound on nesting with one line naming the scene, before anything copies or prints them.
TEST_F(LaunchSceneTest, DeeplyNestedScenesAndTemplatesAreRefusedWithOneLine) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string text;
        // Picks the entry point: both take the text and a name, but one answers with a bool and
        // the other with a pointer that is null on failure.
        bool scene;  // LoadSceneObjects, else BuildTemplate
    };
    // The levels around the deep field count too. In the first row the root object, the "objects"
    // list and the entry use three, so 253 arrays fit and the 254th is refused.
    const Case cases[] = {
        {"a deep field of an object", R"({"objects": [{"name": "ok"}, {"name": "x", "extra": )" + deep + "}]}", true},
        {"a deep component field", R"({"objects": [{"name": "ok", "components": [{"type": "Camera", "f": )" + deep + "}]}]}", true},
        {"a deep scene", deep, true},
        {"a deep template", R"({"name": "ok", "children": [{"name": "c", "tag": )" + deep + "}]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Console::Clear();
        if (c.scene) EXPECT_FALSE(LoadSceneObjects(c.text, "deep"));
        else EXPECT_EQ(BuildTemplate(c.text, "deep"), nullptr);
        // "ok" is well formed in the rows that have it, so finding it would mean that objects were
        // made before the text had been read to its end.
        EXPECT_EQ(GameObject::Find("ok"), nullptr);
        std::vector<std::string> errors;
        for (const auto& e : Console::Entries())
            if (e.type == LogType::Error) errors.push_back(e.text);
        // An ASSERT, since errors[0] below must not be touched when the list is empty.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("\"deep\" can't be read: it is nested deeper than 256 levels at byte "), std::string::npos)
            << errors[0];
    }
    // Within the bound the same fields are read (and ignored).
    const std::string shallow = std::string(200, '[') + std::string(200, ']');
    EXPECT_TRUE(LoadSceneObjects(R"({"objects": [{"name": "ok", "extra": )" + shallow + "}]}", "shallow"));
    EXPECT_NE(GameObject::Find("ok"), nullptr);
}

TEST_F(LaunchSceneTest, UiComponentsReadTheirFieldsAndRefuseBadOnes) {
    // An ASSERT, because the rest works on the object this scene makes.
    ASSERT_TRUE(LoadSceneObjects(R"({"objects": [{"name": "ui", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [1334, 750], "matchWidthOrHeight": 0.25},
        {"type": "RawImage", "color": [1, 0, 0, 0.5], "texture": "bg"}]}]})", "ui"));
    GameObject* ui = GameObject::Find("ui");
    ASSERT_NE(ui, nullptr);
    auto* s = ui->GetComponent<CanvasScaler>();
    EXPECT_EQ(s->ReferenceResolution(), (Vector2{1334, 750}));
    // The file gives the mode as a number, and 1 stands for this value.
    EXPECT_EQ(s->UiScaleMode(), CanvasScaler::ScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(s->MatchWidthOrHeight(), 0.25f);
    EXPECT_EQ(ui->GetComponent<RawImage>()->GetColor(), (Color{1, 0, 0, 0.5f}));
    // The component keeps the name from the file, though this test provides no texture called
    // "bg".
    EXPECT_EQ(ui->GetComponent<RawImage>()->textureName, "bg");
    // A reference width of 0 fails the whole load, as does the colour given as a word below.
    EXPECT_FALSE(LoadSceneObjects(R"({"objects": [{"components": [{"type": "CanvasScaler", "referenceResolution": [0, 5]}]}]})", "z"));
    EXPECT_FALSE(LoadSceneObjects(R"({"objects": [{"components": [{"type": "Image", "color": "red"}]}]})", "c"));
}

// The rectangle's starting values, then the two corners that the test sets one after the other.
struct OffsetCase {
    Vector2 pivot, pos, size, newMin, newMax;
};

TEST_F(LaunchSceneTest, RectOffsetsMoveOneCornerEach) {
    const OffsetCase cases[] = {
        {{0.5f, 0.5f}, {0, 0}, {0, 0}, {10, 20}, {-10, -20}},
        {{0, 1}, {5, -5}, {100, 50}, {-3, 7}, {40, 2}},
        {{0.25f, 0.75f}, {12, 8}, {30, 60}, {0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        GameObject* go = GameObject::Create("r");
        auto* r = go->AddComponent<RectTransform>();
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(c.pos);
        r->SetSizeDelta(c.size);
        // The pivot splits the size: that share of it lies before the position and the rest after
        // it. In the third case the left edge is 12 - 30 * 0.25 = 4.5 and the top edge is 8 + 60 *
        // 0.25 = 23.
        EXPECT_FLOAT_EQ(r->OffsetMin().x, c.pos.x - c.size.x * c.pivot.x);
        EXPECT_FLOAT_EQ(r->OffsetMax().y, c.pos.y + c.size.y * (1 - c.pivot.y));
        // Taken before the lower corner moves, so that the checks can tell that the upper one
        // stayed where it was.
        const Vector2 oldMax = r->OffsetMax();
        // Moving one corner and holding the other changes the size. In the second case the right
        // edge stays at 105 while the left goes from 5 to -3, so the width grows from 100 to 108.
        r->SetOffsetMin(c.newMin);
        EXPECT_NEAR(r->OffsetMin().x, c.newMin.x, 1e-4f);
        EXPECT_NEAR(r->OffsetMin().y, c.newMin.y, 1e-4f);
        // Compared with a tolerance, as the offsets are worked out in floats and may come back
        // slightly rounded.
        EXPECT_NEAR(r->OffsetMax().x, oldMax.x, 1e-4f);
        EXPECT_NEAR(r->OffsetMax().y, oldMax.y, 1e-4f);
        r->SetOffsetMax(c.newMax);
        EXPECT_NEAR(r->OffsetMax().x, c.newMax.x, 1e-4f);
        EXPECT_NEAR(r->OffsetMax().y, c.newMax.y, 1e-4f);
        EXPECT_NEAR(r->OffsetMin().x, c.newMin.x, 1e-4f);
    }
}

TEST_F(LaunchSceneTest, DeviceStateIsSetAndReset) {
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    Screen::SetResolution(2400, 1080);
    // A refused call changes neither value: the height stays 1080 and doesn't become 10.
    Screen::SetResolution(0, 10);  // refused
    EXPECT_EQ(Screen::Width(), 2400);
    EXPECT_EQ(Screen::Height(), 1080);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    Input::SetMultiTouchEnabled(false);
    Application::SetRunInBackground(true);
    Caching::ClearCache();
    Caching::ClearCache();
    // Counts the calls, so a second clear of an already cleared cache still adds one.
    EXPECT_EQ(Caching::ClearCount(), 2);
    // One reset has to bring back the state of all the classes touched above, or it would leak
    // into later tests.
    Engine::Reset();
    EXPECT_EQ(Screen::Width(), Screen::kDefaultWidth);
    EXPECT_EQ(Screen::SleepTimeout(), SleepTimeout::SystemSetting);
    EXPECT_TRUE(Input::MultiTouchEnabled());
    EXPECT_FALSE(Application::RunInBackground());
    EXPECT_EQ(Caching::ClearCount(), 0);
}

TEST_F(LaunchSceneTest, LocalClockIsInjectable) {
    auto clock = std::make_shared<ManualLocalClock>();
    // Hour, minute, second and millisecond.
    clock->SetTimeOfDay(11, 59, 30, 250);
    LocalTime::SetClock(clock);
    LocalDateTime t = LocalTime::Now();
    EXPECT_EQ(t.hour, 11);
    // 11:59:30 is 43,170 seconds into the day, so with the 250 this is 43,170,250.
    EXPECT_EQ(t.MillisecondOfDay(), (11 * 3600 + 59 * 60 + 30) * 1000LL + 250);
    // Puts the real clock back. Its time can't be foreseen, so the checks below give ranges only.
    LocalTime::Reset();
    t = LocalTime::Now();
    EXPECT_GE(t.hour, 0);
    EXPECT_LE(t.hour, 23);
    EXPECT_GE(t.year, 2020);
}

TEST_F(LaunchSceneTest, PackedResourcesAreNamedByTheirPath) {
    // The files to pack lie under "src", while the packed result goes to the directory above it,
    // which then serves as the data path.
    std::filesystem::create_directories(dir_ / "src" / "Launcher");
    std::ofstream(dir_ / "src" / "Launcher" / "Loading.prefab") << R"({"name": "Loading", "children": [{"name": "Canvas"}]})";
    std::ofstream(dir_ / "src" / "note.txt") << "hi";
    std::string error;
    // An ASSERT with the packer's own message, since the loads below would otherwise fail without
    // telling why.
    ASSERT_TRUE(BundlePacker::PackResources((dir_ / "src").string(), dir_.string(), error)) << error;
    Application::SetDataPath(dir_.string());
    // The name is the path below the packed folder without its extension:
    // src/Launcher/Loading.prefab becomes "Launcher/Loading".
    auto tpl = Resources::Load<GameObject>("Launcher/Loading");
    ASSERT_NE(tpl, nullptr);
    EXPECT_NE(tpl->GetTransform()->Find("Canvas"), nullptr);
    auto note = Resources::Load<TextAsset>("note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Text(), "hi");
}

}  // namespace
