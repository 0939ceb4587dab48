// Fields that hold engine objects, written and read by the framework JSON as references through
// the wrapper asset.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/j_scriptable_object.h"
#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/failures.h"
#include "core/type_of.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace object_field_test {

// One settings class with a field for each way of holding an object: a plain reference, an owning
// pointer, a list of references and a nested settings asset. The tests compare how each of them is
// written and resolved.
class LookSettings : public FrameWork::JScriptableObject {
public:
    engine::Ref<engine::Texture2D> icon;
    // An owning pointer to an engine class is still written as an instance id, unlike the owning
    // pointer in fallback.
    std::shared_ptr<engine::Material> material;  // kept alive by the asset
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::Sprite>> frames;
    std::shared_ptr<LookSettings> fallback;  // a settings asset the field holds: written out
    engine::Ref<LookSettings> sibling;       // one it only refers to: a reference
};
// The expected JSON strings below list the members in this order, so reordering or adding a field
// means changing those strings too.
QN_TYPE(LookSettings, FrameWork::JScriptableObject, QN_FIELD(icon), QN_FIELD(material), QN_FIELD(target),
        QN_FIELD(frames), QN_FIELD(fallback), QN_FIELD(sibling))

}  // namespace object_field_test

namespace {

using FrameWork::JSON::JSONEncoder;
using FrameWork::JSON::JSONParser;
using FrameWork::JSON::JsonValue;
using object_field_test::LookSettings;

// Builds the expected JSON of a reference: an object with id 12 gives {"Value":{"instanceID":12}}.
// Being a function in this namespace, it is distinct from the template engine::Ref.
std::string Ref(const engine::Object& o) {
    return "{\"Value\":{\"instanceID\":" + std::to_string(o.GetInstanceID()) + "}}";
}

// Resets the engine at both ends of a test, so objects and ids of one test do not leak into the
// next. GoogleTest runs TearDown even when an ASSERT leaves the test body early.
class ObjectFieldJsonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(ObjectFieldJsonTest, EngineClassesAreDescribedWithTheirBases) {
    EXPECT_TRUE(core::TypeOf<engine::Texture2D>().Is(core::TypeOf<engine::Object>()));
    EXPECT_TRUE(core::TypeOf<engine::CanvasGroup>().Is(core::TypeOf<engine::Component>()));
    EXPECT_TRUE(core::TypeOf<FrameWork::JScriptableObject>().Is(core::TypeOf<engine::ScriptableObject>()));
    // The reference has a type description that points to the sprite's through Referent and
    // carries the same full name. Looking that name up yields the sprite's own description, so the
    // shared name does not make the reference type the result.
    const core::TypeInfo& ref = core::TypeOf<engine::Ref<engine::Sprite>>();
    EXPECT_EQ(ref.Kind(), core::TypeKind::Class);
    EXPECT_EQ(ref.Referent(), &core::TypeOf<engine::Sprite>());
    EXPECT_EQ(ref.FullName(), "engine.Sprite");
    EXPECT_TRUE(ref.Is(core::TypeOf<engine::Object>()));
    EXPECT_EQ(core::TypeInfo::FindByName("engine.Sprite"), &core::TypeOf<engine::Sprite>());

    // A reference boxes as the object with its own class, and reads as none once it is destroyed.
    engine::GameObject* go = engine::GameObject::Create("Hero");
    // The static type here is the base Object, yet the boxed value reports GameObject. This lets
    // the unboxing to a texture reference fail with a cast exception instead of handing out a
    // wrongly typed pointer.
    engine::Ref<engine::Object> r(go);
    const core::Value boxed = core::Box(r);
    ASSERT_TRUE(boxed.IsObject());
    EXPECT_EQ(boxed.AsObject().type, &core::TypeOf<engine::GameObject>());
    EXPECT_THROW(core::Unbox<engine::Ref<engine::Texture2D>>(boxed), core::InvalidCastException);
    // The reference r is not assigned again after this call; boxing it afterwards gives none
    // because the object it names was destroyed.
    engine::DestroyImmediate(go);
    EXPECT_TRUE(core::Box(r).IsNone());
}

// Encodes a settings object with every field set, decodes it while the referenced objects are
// still alive, and encodes the result again. The ids in the text are meaningful only as long as
// those objects live, so the local pointers must outlast the decoding.
TEST_F(ObjectFieldJsonTest, ObjectFieldsRoundTripAsReferences) {
    auto icon = std::make_shared<engine::Texture2D>();
    auto material = std::make_shared<engine::Material>();
    auto s1 = std::make_shared<engine::Sprite>();
    auto s2 = std::make_shared<engine::Sprite>();
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    // Held by this local because the sibling field only refers to it. Without an owner the object
    // would be freed and its id would resolve to nothing.
    auto other = std::make_shared<LookSettings>();

    auto a = std::make_shared<LookSettings>();
    a->icon = icon.get();
    a->material = material;
    a->target = hero;
    // The empty entry in the middle is written as null and read back as a missing reference, so
    // the second sprite keeps index 2.
    a->frames = {s1.get(), nullptr, s2.get()};
    a->fallback = std::make_shared<LookSettings>();
    a->fallback->icon = icon.get();
    a->sibling = other.get();

    const std::string json = JSONEncoder::ToJSON(core::Value(a));
    // Only icon was set on the nested settings, so its other references become null and its list
    // becomes an empty array. A field without a value is still written under its name.
    const std::string fallback = "{\"icon\":" + Ref(*icon) +
                                 ",\"material\":null,\"target\":null,\"frames\":[],\"fallback\":null,\"sibling\":null}";
    // fallback and sibling have the same class but different holders: the owned one is expanded
    // into its members, the referenced one shrinks to an id.
    EXPECT_EQ(json, "{\"icon\":" + Ref(*icon) + ",\"material\":" + Ref(*material) + ",\"target\":" + Ref(*hero) +
                        ",\"frames\":[" + Ref(*s1) + ",null," + Ref(*s2) + "],\"fallback\":" + fallback +
                        ",\"sibling\":" + Ref(*other) + "}");

    auto b = FrameWork::JScriptableObject::CreateFormJson<LookSettings>(json);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->icon.Get(), icon.get());
    // Comparing the pointers shows that decoding found the live material by its id and did not
    // build a new one.
    EXPECT_EQ(b->material, material);
    EXPECT_EQ(b->target.Get(), hero);
    ASSERT_EQ(b->frames.size(), 3u);
    EXPECT_EQ(b->frames[0].Get(), s1.get());
    EXPECT_TRUE(b->frames[1].IsMissing());
    EXPECT_EQ(b->frames[2].Get(), s2.get());
    ASSERT_NE(b->fallback, nullptr);
    EXPECT_NE(b->fallback, a->fallback);  // rebuilt from its members
    EXPECT_EQ(b->fallback->icon.Get(), icon.get());
    EXPECT_EQ(b->sibling.Get(), other.get());
    // The text matches again because the references resolve to the same objects with the same ids,
    // and the rebuilt fallback is written without an id of its own.
    EXPECT_EQ(JSONEncoder::ToJSON(core::Value(b)), json);
}

// Separates two outcomes of decoding a reference. A well-formed one that names no suitable object
// gives none, while one whose members are absent or of the wrong form throws a FormatException. An
// id that is fractional or too large for 32 bits, such as 1.5 or 99999999999, belongs to the
// second group.
TEST_F(ObjectFieldJsonTest, MissingDestroyedAndForeignObjects) {
    engine::GameObject* gone = engine::GameObject::Create("Gone");
    auto a = std::make_shared<LookSettings>();
    a->target = gone;
    // Taken before the object is destroyed; it serves later as an id that no live object has.
    const int goneId = gone->GetInstanceID();
    engine::DestroyImmediate(gone);
    EXPECT_EQ(JSONEncoder::ToJSON(core::Value(a)),
              "{\"icon\":null,\"material\":null,\"target\":null,\"frames\":[],\"fallback\":null,\"sibling\":null}");

    // A value of the universal object type holding an engine object is a reference as well.
    auto texture = std::make_shared<engine::Texture2D>();
    EXPECT_EQ(JSONEncoder::ToJSON(core::Value(texture)), Ref(*texture));

    const core::TypeInfo& iconType = core::TypeOf<engine::Ref<engine::Texture2D>>();
    const core::TypeInfo& materialType = core::TypeOf<engine::Material>();
    // Parses the text and decodes it against the given type. The parsed value is a local whose
    // address is passed on, so it has to live until ParseValue returns.
    auto parse = [](const core::TypeInfo& t, const std::string& text) {
        const JsonValue v = JsonValue::parse(text);
        return JSONParser::ParseValue(t, &v);
    };
    // An id of no live object, and an object of another class, give none.
    EXPECT_TRUE(parse(iconType, "{\"Value\":{\"instanceID\":" + std::to_string(goneId) + "}}").IsNone());
    auto material = std::make_shared<engine::Material>();
    EXPECT_TRUE(parse(iconType, Ref(*material)).IsNone());
    EXPECT_TRUE(parse(materialType, Ref(*texture)).IsNone());
    // Starting from the plain class instead of engine::Ref, decoding gives a value from which the
    // shared pointer to the existing material can be taken.
    const core::Value found = parse(materialType, Ref(*material));
    ASSERT_TRUE(found.IsObject());
    EXPECT_EQ(found.AsObject().As<engine::Material>(), material);
    // The id given as text still names the object.
    EXPECT_EQ(parse(materialType, "{\"Value\":{\"instanceID\":\"" + std::to_string(material->GetInstanceID()) + "\"}}")
                  .AsObject()
                  .As<engine::Material>(),
              material);

    // A reference without its members is a format failure, as any member missing from its object.
    for (const char* bad : {"{}", "{\"Value\":3}", "{\"Value\":{}}", "{\"Value\":{\"instanceID\":\"x\"}}",
                            "{\"Value\":{\"instanceID\":1.5}}", "{\"Value\":{\"instanceID\":99999999999}}"})
        EXPECT_THROW(parse(iconType, bad), core::FormatException) << bad;
}

}  // namespace
