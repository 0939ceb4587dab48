/*
 * Checks how a single engine object is turned into JSON through a wrapper asset and found again by
 * its instance id. Encoding stores only the id, and decoding looks that id up among the live
 * objects, so a reference resolves only while its target exists. The cases cover freed and
 * destroyed targets, a mismatched class, malformed text and the lifetime of the wrapper itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/j_scriptable_object_data_wraper.h"
#include "core/failures.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object.h"

using FrameWork::JSON::JScriptableObjectDataWraper;

namespace {

// Gives each test a reset engine, since the lookups depend on which objects are alive.
class ObjectRefJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(ObjectRefJsonTest, EngineFindsLiveObjectsByInstanceId) {
    auto text = std::make_shared<engine::TextAsset>("hello");
    engine::GameObject* go = engine::GameObject::Create("Hero");
    EXPECT_EQ(engine::FindObjectFromInstanceID(text->GetInstanceID()), text.get());
    EXPECT_EQ(engine::FindObjectFromInstanceID(go->GetInstanceID()), go);
    EXPECT_EQ(engine::FindObjectFromInstanceID(0), nullptr);
    EXPECT_EQ(engine::FindObjectFromInstanceID(-5), nullptr);

    // The id must be read while the object exists, because the next step drops its last owner and
    // frees it.
    const int textId = text->GetInstanceID();
    text.reset();  // freed
    EXPECT_EQ(engine::FindObjectFromInstanceID(textId), nullptr);
    const int goId = go->GetInstanceID();
    engine::DestroyImmediate(go);  // destroyed counts as missing
    EXPECT_EQ(engine::FindObjectFromInstanceID(goId), nullptr);
}

TEST_F(ObjectRefJsonTest, ReferenceRoundTripsThroughTheWrapperJson) {
    auto text = std::make_shared<engine::TextAsset>("hello");
    const std::string json = JScriptableObjectDataWraper::EncodeJSON(text.get());
    EXPECT_EQ(json, "{\"Value\":{\"instanceID\":" + std::to_string(text->GetInstanceID()) + "}}");
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(json), text.get());
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON<engine::TextAsset>(json), text.get());
    // A live object of another class gives null here, not an exception.
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON<engine::Material>(json), nullptr);
    // The form the framework parser builds, with a blank after the inner brace.
    const std::string spaced = "{\"Value\":{ \"instanceID\":" + std::to_string(text->GetInstanceID()) + "}}";
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(spaced), text.get());
}

// Text that is valid but names no object gives null, while text that cannot be read as the
// wrapper's shape throws an ArgumentException.
TEST_F(ObjectRefJsonTest, MissingAndStaleReferences) {
    EXPECT_EQ(JScriptableObjectDataWraper::EncodeJSON(nullptr), "");
    engine::GameObject* go = engine::GameObject::Create("Gone");
    const std::string json = JScriptableObjectDataWraper::EncodeJSON(go);
    engine::DestroyImmediate(go);
    // A destroyed object is encoded like a null pointer, as an empty string instead of an object
    // with a stale id.
    EXPECT_EQ(JScriptableObjectDataWraper::EncodeJSON(go), "");  // destroyed
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(json), nullptr);

    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(std::nullopt), nullptr);
    EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(std::string()), nullptr);
    // An id written as text, or one beyond 32 bits, counts as no object here. The framework parser
    // differs: it accepts a numeric text id and throws on the oversized one.
    const char* const none[] = {"{}", "{\"Value\":null}", "{\"Value\":{}}", "{\"Value\":{\"instanceID\":0}}",
                                "{\"Value\":{\"instanceID\":\"7\"}}", "{\"Value\":{\"instanceID\":99999999999}}"};
    for (const char* j : none) EXPECT_EQ(JScriptableObjectDataWraper::CreateObjectFromJSON(std::string(j)), nullptr) << j;
    // These fail because of broken syntax, a top level that is not an object, or a Value that is a
    // number instead of an object or null.
    const char* const bad[] = {"not json", "[1]", "{\"Value\":3}", "{\"Value\":"};
    for (const char* j : bad)
        EXPECT_THROW(JScriptableObjectDataWraper::CreateObjectFromJSON(std::string(j)), core::ArgumentException) << j;
}

// The wrapper is an engine object with an id of its own, so it would stay findable until it is
// disposed of.
TEST_F(ObjectRefJsonTest, WrapperIsDestroyedAfterUse) {
    auto wrapper = JScriptableObjectDataWraper::CreateInstance();
    auto text = std::make_shared<engine::TextAsset>("x");
    wrapper->Value = engine::Ref<engine::Object>(text.get());
    const int id = wrapper->GetInstanceID();
    // Reads the wrapper's own text back into the same instance; text is still owned by the local,
    // so the reference resolves.
    EXPECT_TRUE(wrapper->FromJson(wrapper->ToJson()));
    EXPECT_EQ(wrapper->Value.Get(), text.get());
    wrapper->Dispose();
    // The local still holds the wrapper after Dispose, which is why its state can be queried
    // although the id no longer finds it.
    EXPECT_TRUE(wrapper->IsDestroyed());
    EXPECT_EQ(engine::FindObjectFromInstanceID(id), nullptr);
}

}  // namespace
