/*
 * Runs the asset bundle facade's loads and checks what reaches its script completion,
 * ConstLuaCallBack. The fixture adds a new facade instance to the pool fixture and stores every
 * completion call as a Report. A test starts its loads, calls Settle to let them finish, and then
 * reads the reports and the console's errors. The completion is static and captures the fixture,
 * so it must be cleared before the fixture goes.
 */
#include "resource/facade/asset_bundle_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../pool/pool_fixture.h"
#include "platform/engine/asset.h"

using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::Transform;
using FrameWork::AssetBundleManager;

namespace {

// `hadObj` is noted at the time of the call, because a Ref alone would not separate "reported
// none" from "destroyed since". `resRef` keeps the asset's reference held as long as the report
// exists.
struct Report {
    std::string assetName;
    Ref<Object> obj;
    bool hadObj = false;
    std::shared_ptr<ResourceLoad::ResRef> resRef;
};

class AssetBundleManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        // The flag and the instance are static and outlive a test, so both are reset before
        // Instance() is called.
        AssetBundleManager::mApplicationIsQuitting = false;
        AssetBundleManager::mInstance.Reset();
        abm = AssetBundleManager::Instance();
        AssetBundleManager::ConstLuaCallBack = [this](const std::string& name, Object* obj,
                                                      std::shared_ptr<ResourceLoad::ResRef> ref) {
            reports.push_back({name, Ref<Object>(obj), obj != nullptr, std::move(ref)});
        };
    }
    void TearDown() override {
        AssetBundleManager::ConstLuaCallBack = nullptr;
        PoolFixture::TearDown();
    }
    // Counts the error entries that contain `text`; other log types are left out even if their
    // text matches.
    static int Errors(std::string_view text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries())
            n += e.type == engine::LogType::Error && e.text.find(text) != std::string::npos;
        return n;
    }
    AssetBundleManager* abm = nullptr;
    std::vector<Report> reports;
};

TEST_F(AssetBundleManagerTest, AnInstanceUnderAParentKeepsItsWorldPositionAndIsReportedOnce) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({10, 0, 0});
    // The parent stands at x = 10 and the instance stays at world x = 0, so its local x becomes 0
    // - 10 = -10.
    abm->LoadPrefabInstance("Role/Hero", parent->GetTransform());
    Settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].assetName, "Role/Hero");
    // What is reported for a prefab is the instance's Transform, not its GameObject, and it comes
    // without a ResRef.
    auto* t = dynamic_cast<Transform*>(reports[0].obj.Get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Parent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(t->Position().x, 0);  // where the resource manager made it
    EXPECT_FLOAT_EQ(t->LocalPosition().x, -10);
    EXPECT_EQ(reports[0].resRef, nullptr);

    abm->LoadPrefabInstance("Role/Hero");
    Settle();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(dynamic_cast<Transform*>(reports[1].obj.Get())->Parent(), nullptr);
}

TEST_F(AssetBundleManagerTest, AMissingTemplateIsReportedOnceWithNoneAndLogged) {
    abm->LoadPrefabInstance("Role/Ghost");
    Settle();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].assetName, "Role/Ghost");
    // A failed load still calls the completion, so a script waiting for it is not left hanging.
    EXPECT_FALSE(reports[0].hadObj);
    EXPECT_EQ(Errors("资源加载失败:Role/Ghost"), 1);
}

TEST_F(AssetBundleManagerTest, AssetLoadsPassTheAssetAndItsReferenceOrNoneOnce) {
    abm->LoadTexture("UI/Bg/main.png");
    abm->LoadText("Config/a.txt");
    const std::vector<std::string> missing = {"UI/Bg/none.png", "Mat/none.mat", "Anim/none.anim", "Audio/none.wav",
                                              "Settings/none.asset"};
    abm->LoadTexture(missing[0]);
    abm->LoadMaterial(missing[1]);
    abm->LoadAnimationClip(missing[2]);
    abm->LoadAudioClip(missing[3]);
    abm->LoadScriptableObject(missing[4]);
    Settle();
    // Two assets that exist plus five missing ones, one report for each.
    ASSERT_EQ(reports.size(), 7u);
    // Keyed by name, so the test does not depend on the order of completion. The pointers lead
    // into `reports` and hold only because no further load adds to it.
    std::map<std::string, const Report*> byName;
    for (const auto& r : reports) {
        EXPECT_EQ(byName.count(r.assetName), 0u) << r.assetName << " reported twice";
        byName[r.assetName] = &r;
    }
    ASSERT_EQ(byName.count("UI/Bg/main.png"), 1u);
    EXPECT_TRUE(dynamic_cast<engine::Texture2D*>(byName["UI/Bg/main.png"]->obj.Get()));
    EXPECT_TRUE(byName["UI/Bg/main.png"]->resRef);
    ASSERT_EQ(byName.count("Config/a.txt"), 1u);
    EXPECT_EQ(dynamic_cast<engine::TextAsset*>(byName["Config/a.txt"]->obj.Get())->Text(), "A");
    for (const auto& name : missing) {
        ASSERT_EQ(byName.count(name), 1u) << name;
        EXPECT_FALSE(byName[name]->hadObj) << name;
        EXPECT_EQ(Errors("资源加载失败:" + name), 1) << name;
    }
    EXPECT_EQ(Errors("资源加载失败:UI/Bg/main.png"), 0);
}

TEST_F(AssetBundleManagerTest, WithoutTheScriptCompletionLoadsStillRun) {
    // Covers both outcomes without a completion: a prefab that exists and a texture that does not.
    AssetBundleManager::ConstLuaCallBack = nullptr;
    GameObject* parent = GameObject::Create("Parent");
    abm->LoadPrefabInstance("Role/Hero", parent->GetTransform());
    abm->LoadTexture("UI/Bg/none.png");
    Settle();
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 1);
    // The instance still holds its reference on the template although nobody was told about it.
    EXPECT_EQ(Refs("Role/Hero"), 1);
}

TEST_F(AssetBundleManagerTest, OnlySceneObjectsAreCopied) {
    GameObject* prefab = GameObject::Create("Card");
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetLocalPosition({5, 0, 0});
    // Unlike LoadPrefabInstance, the copy keeps its local position: 0 under a parent at x = 5
    // gives world x = 5.
    GameObject* copy = abm->InstantSceneObj(prefab, parent->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_FLOAT_EQ(copy->GetTransform()->Position().x, 5);  // placed relative to the parent

    auto texture = std::make_shared<engine::Texture2D>();
    texture->SetName("main");
    // An asset that is no GameObject gives null and a console entry instead of a copy.
    EXPECT_EQ(abm->InstantSceneObj(texture.get()), nullptr);
    bool found = false;
    for (const auto& e : engine::Console::Entries())
        found = found || e.text.rfind("Error:参数不为GameObject  \n", 0) == 0 || e.text.find("参数不为GameObject  \n") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
