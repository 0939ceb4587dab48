// The engine's types as scripts see them, under the namespace "Engine". Members that the script
// facade replaces (its exclusion list: object names, destroying and cloning forms, a scene
// object's transform and activity, component search by type, the transform's hierarchy and
// placement accessors) are left out; scripts reach those through the facade classes.
#include <mutex>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/component.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/value_types.h"
#include "platform/lua/lua_bind.h"

namespace lua::bind {

namespace {

// The plain value types. None of them names a base class, and scripts build them through the
// constructors listed here. They are described first, ahead of the objects whose properties and
// methods take and return them.
void DescribeValues() {
    using engine::Vector2;
    using engine::Vector3;
    // magnitude has a getter only, so a script changes the length by writing x and y. Distance
    // belongs to the class and takes both points as arguments.
    ClassBuilder<Vector2>("Engine.Vector2")
        .Ctor<>()
        .Ctor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::Magnitude)
        .StaticMethod("Distance", &Vector2::Distance);
    // Constructed from nothing or from all three coordinates; there is no form with two numbers,
    // so a script has to give z as well. zero and one are getters on the class without setters.
    ClassBuilder<Vector3>("Engine.Vector3")
        .Ctor<>()
        .Ctor<float, float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::Magnitude)
        .StaticProperty("zero", [] { return Vector3::Zero(); })
        .StaticProperty("one", [] { return Vector3::One(); })
        .StaticMethod("Distance", &Vector3::Distance);
    // Carries data only: four components and no computed members, unlike the two smaller vectors.
    ClassBuilder<engine::Vector4>("Engine.Vector4")
        .Ctor<>()
        .Ctor<float, float, float, float>()
        .Field("x", &engine::Vector4::x)
        .Field("y", &engine::Vector4::y)
        .Field("z", &engine::Vector4::z)
        .Field("w", &engine::Vector4::w);
    // The four-number constructor and the fields deal in raw components, not in angles. A script
    // that has three angles goes through Euler, whose lambda settles on the form with three
    // separate floats.
    ClassBuilder<engine::Quaternion>("Engine.Quaternion")
        .Ctor<>()
        .Ctor<float, float, float, float>()
        .Field("x", &engine::Quaternion::x)
        .Field("y", &engine::Quaternion::y)
        .Field("z", &engine::Quaternion::z)
        .Field("w", &engine::Quaternion::w)
        .StaticMethod("Euler", [](float x, float y, float z) { return engine::Quaternion::Euler(x, y, z); });
    // Two numeric forms share the constructor and differ in their argument count. With three
    // numbers the alpha is whatever engine::Color's own three-float constructor gives it.
    ClassBuilder<engine::Color>("Engine.Color")
        .Ctor<>()
        .Ctor<float, float, float, float>()
        .Ctor<float, float, float>()
        .Field("r", &engine::Color::r)
        .Field("g", &engine::Color::g)
        .Field("b", &engine::Color::b)
        .Field("a", &engine::Color::a);
    // Only the four stored values are offered; a script that needs the far edges adds width to x
    // and height to y itself.
    ClassBuilder<engine::Rect>("Engine.Rect")
        .Ctor<>()
        .Ctor<float, float, float, float>()
        .Field("x", &engine::Rect::x)
        .Field("y", &engine::Rect::y)
        .Field("width", &engine::Rect::width)
        .Field("height", &engine::Rect::height);
    // The constructor normalises the direction, so a script that passes (0, 0, 5) reads back (0,
    // 0, 1). The direction field is bound straight to the member and does no such step, so a value
    // stored there keeps its length.
    ClassBuilder<engine::Ray>("Engine.Ray")
        .Ctor<>()
        .Ctor([](engine::Vector3 origin, engine::Vector3 direction) { return engine::Ray{origin, direction.Normalized()}; })
        .Field("origin", &engine::Ray::origin)
        .Field("direction", &engine::Ray::direction)
        .Method("GetPoint", &engine::Ray::GetPoint);
}

// The scene and asset types. Each names its base with Base, and a base is described before the
// classes that name it; keep that order when adding a type. GameObject is the only one here with a
// constructor, so scripts cannot build a component or a texture through these descriptions.
void DescribeObjects() {
    using engine::Component;
    using engine::GameObject;
    using engine::Transform;
    // IsNull has to be callable on an object that is missing, since that is the case it tests:
    // AcceptsMissing lets it through as a null pointer. GetInstanceID has no such wrapper and
    // needs a real object.
    ClassBuilder<engine::Object>("Engine.Object")
        .Method("IsNull", AcceptsMissing([](engine::Object* o) { return o == nullptr; }))
        .Method("GetInstanceID", &engine::Object::GetInstanceID);
    // Construction goes through GameObject::Create rather than a C++ constructor. The name is
    // optional, and without one the new object is called "GameObject".
    ClassBuilder<GameObject>("Engine.GameObject")
        .Base<engine::Object>()
        .Ctor([](const std::optional<std::string>& name) { return GameObject::Create(name.value_or("GameObject")); })
        .StaticMethod("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Property("layer", &GameObject::Layer, &GameObject::SetLayer)
        .Property("tag", [](GameObject& go) { return go.Tag(); }, [](GameObject& go, std::string t) { go.SetTag(std::move(t)); })
        .Method("CompareTag", &GameObject::CompareTag);
    // gameObject and transform have getters only: a script can follow them from a component but
    // cannot move the component to another object by assigning them.
    ClassBuilder<Component>("Engine.Component")
        .Base<engine::Object>()
        .Property("gameObject", &Component::GetGameObject)
        .Property("transform", &Component::GetTransform)
        .Method("CompareTag", &Component::CompareTag);
    // enabled is the component's own switch and can be set. isActiveAndEnabled is only a question
    // put to the engine, so a script has no setter for it.
    ClassBuilder<engine::Behaviour>("Engine.Behaviour")
        .Base<Component>()
        .Property("enabled", &engine::Behaviour::Enabled, &engine::Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &engine::Behaviour::IsActiveAndEnabled);
    // lossyScale can be read but not assigned. IsChildOf is wrapped to accept a missing object,
    // while the point and direction conversions are not.
    ClassBuilder<Transform>("Engine.Transform")
        .Base<Component>()
        .Property("lossyScale", &Transform::LossyScale)
        .Method("IsChildOf", AcceptsMissing(&Transform::IsChildOf))
        .Method("TransformPoint", &Transform::TransformPoint)
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint)
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        // moves the object in world space
        .Method("Translate", [](Transform& t, float x, float y, float z) {
            // The offsets are added along the world axes, so the object's own rotation does not
            // turn them: from (1, 2, 3), Translate(0, 5, 0) leads to (1, 7, 3).
            const engine::Vector3 p = t.Position();
            t.SetPosition({p.x + x, p.y + y, p.z + z});
        });
    // UI components: their values are read and written through the facade.
    ClassBuilder<engine::RectTransform>("Engine.RectTransform").Base<Component>();
    ClassBuilder<engine::Canvas>("Engine.Canvas")
        .Base<engine::Behaviour>()
        .Property("sortingOrder", &engine::Canvas::SortingOrder, &engine::Canvas::SetSortingOrder)
        .Property("overrideSorting", &engine::Canvas::OverrideSorting, &engine::Canvas::SetOverrideSorting);
    // The projection settings and depth come as getter and setter pairs. pixelWidth and
    // pixelHeight have getters only, so scripts can measure the picture but not resize it here.
    ClassBuilder<engine::Camera>("Engine.Camera")
        .Base<engine::Behaviour>()
        .Property("fieldOfView", &engine::Camera::FieldOfView, &engine::Camera::SetFieldOfView)
        .Property("orthographic", &engine::Camera::Orthographic, &engine::Camera::SetOrthographic)
        .Property("orthographicSize", &engine::Camera::OrthographicSize, &engine::Camera::SetOrthographicSize)
        .Property("nearClipPlane", &engine::Camera::NearClipPlane, &engine::Camera::SetNearClipPlane)
        .Property("farClipPlane", &engine::Camera::FarClipPlane, &engine::Camera::SetFarClipPlane)
        .Property("depth", &engine::Camera::Depth, &engine::Camera::SetDepth)
        .Method("ScreenToWorldPoint", &engine::Camera::ScreenToWorldPoint)
        .Method("ScreenPointToRay", &engine::Camera::ScreenPointToRay)
        .Property("pixelWidth", &engine::Camera::PixelWidth)
        .Property("pixelHeight", &engine::Camera::PixelHeight);
    // Only the dimensions are described, bound to the data members themselves; the pixels are not
    // reachable through this class.
    ClassBuilder<engine::Texture2D>("Engine.Texture2D")
        .Base<engine::Object>()
        .Field("width", &engine::Texture2D::width)
        .Field("height", &engine::Texture2D::height);
    // Colliders: shapes and switches (physics.h).
    using engine::Collider;
    // Holds what the 3D shapes below have in common; each shape adds only its own dimensions.
    // Through Behaviour a collider also has `enabled`, which lets a script switch it.
    ClassBuilder<Collider>("Engine.Collider")
        .Base<engine::Behaviour>()
        .Property("center", &Collider::Center, &Collider::SetCenter)
        .Property("isTrigger", &Collider::IsTrigger, &Collider::SetIsTrigger);
    ClassBuilder<engine::BoxCollider>("Engine.BoxCollider")
        .Base<Collider>()
        .Property("size", &engine::BoxCollider::Size, &engine::BoxCollider::SetSize);
    ClassBuilder<engine::SphereCollider>("Engine.SphereCollider")
        .Base<Collider>()
        .Property("radius", &engine::SphereCollider::Radius, &engine::SphereCollider::SetRadius);
    using engine::CapsuleCollider;
    ClassBuilder<CapsuleCollider>("Engine.CapsuleCollider")
        .Base<Collider>()
        .Property("radius", &CapsuleCollider::Radius, &CapsuleCollider::SetRadius)
        .Property("height", &CapsuleCollider::Height, &CapsuleCollider::SetHeight)
        .Property("direction", &CapsuleCollider::Direction, &CapsuleCollider::SetDirection);
    using engine::Collider2D;
    // The 2D shapes form a family of their own: Collider is not their base, and their shift from
    // the object is called offset here, not center.
    ClassBuilder<Collider2D>("Engine.Collider2D")
        .Base<engine::Behaviour>()
        .Property("offset", &Collider2D::Offset, &Collider2D::SetOffset)
        .Property("isTrigger", &Collider2D::IsTrigger, &Collider2D::SetIsTrigger);
    ClassBuilder<engine::BoxCollider2D>("Engine.BoxCollider2D")
        .Base<Collider2D>()
        .Property("size", &engine::BoxCollider2D::Size, &engine::BoxCollider2D::SetSize);
    ClassBuilder<engine::CircleCollider2D>("Engine.CircleCollider2D")
        .Base<Collider2D>()
        .Property("radius", &engine::CircleCollider2D::Radius, &engine::CircleCollider2D::SetRadius);
}

// Engine-wide services. Each is marked Static and has no constructor, so scripts use the class
// itself and never hold an instance.
void DescribeServices() {
    using engine::Time;
    // timeScale and fixedDeltaTime are the only two with setters; the other values can just be
    // read. Note that the script name `time` stands for GameTime.
    ClassBuilder<Time>("Engine.Time")
        .Static()
        .StaticProperty("deltaTime", &Time::DeltaTime)
        .StaticProperty("unscaledDeltaTime", &Time::UnscaledDeltaTime)
        .StaticProperty("time", &Time::GameTime)
        .StaticProperty("unscaledTime", &Time::UnscaledTime)
        .StaticProperty("realtimeSinceStartup", &Time::RealtimeSinceStartup)
        .StaticProperty("timeScale", &Time::TimeScale, &Time::SetTimeScale)
        .StaticProperty("fixedDeltaTime", &Time::FixedDeltaTime, &Time::SetFixedDeltaTime)
        .StaticProperty("frameCount", &Time::FrameCount);
    using engine::Console;
    // The script name differs from the C++ one: Engine.Debug is engine::Console. Each method takes
    // a single text.
    ClassBuilder<Console>("Engine.Debug")
        .Static()
        .StaticMethod("Log", [](std::string_view t) { Console::Log(t); })
        .StaticMethod("LogWarning", [](std::string_view t) { Console::LogWarning(t); })
        .StaticMethod("LogError", [](std::string_view t) { Console::LogError(t); });
    using engine::PlayerPrefs;
    // Each getter is registered twice under one name: with key and fallback value, and with the
    // key alone. A function pointer does not carry C++ default arguments, so the short form needs
    // a lambda that makes the call with the default filled in.
    ClassBuilder<PlayerPrefs>("Engine.PlayerPrefs")
        .Static()
        .StaticMethod("SetInt", &PlayerPrefs::SetInt)
        .StaticMethod("SetFloat", &PlayerPrefs::SetFloat)
        .StaticMethod("SetString", &PlayerPrefs::SetString)
        .StaticMethod("GetInt", &PlayerPrefs::GetInt)
        .StaticMethod("GetInt", [](const std::string& k) { return PlayerPrefs::GetInt(k); })
        .StaticMethod("GetFloat", &PlayerPrefs::GetFloat)
        .StaticMethod("GetFloat", [](const std::string& k) { return PlayerPrefs::GetFloat(k); })
        .StaticMethod("GetString", &PlayerPrefs::GetString)
        .StaticMethod("GetString", [](const std::string& k) { return PlayerPrefs::GetString(k); })
        .StaticMethod("HasKey", &PlayerPrefs::HasKey)
        .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey)
        .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll)
        .StaticMethod("Save", &PlayerPrefs::Save);
    using engine::Application;
    // No property here has a setter. Quit is registered twice, without and with an exit code, so
    // that scripts may leave the code out.
    ClassBuilder<Application>("Engine.Application")
        .Static()
        .StaticProperty("isEditor", &Application::IsEditor)
        .StaticProperty("isMobilePlatform", &Application::IsMobilePlatform)
        .StaticProperty("dataPath", [] { return Application::DataPath(); })
        .StaticProperty("streamingAssetsPath", [] { return Application::StreamingAssetsPath(); })
        .StaticProperty("persistentDataPath", [] { return Application::PersistentDataPath(); })
        .StaticMethod("Quit", [] { Application::Quit(); })
        .StaticMethod("Quit", [](int exitCode) { Application::Quit(exitCode); })
        .StaticProperty("isFocused", &Application::IsFocused);
    using engine::RenderSettings;
    // The StaticField entries hand over the address of the engine's own variables, so no accessor
    // stands between a script and the setting. fogMode is an exception: the enum is turned into a
    // plain number and has no setter.
    ClassBuilder<RenderSettings>("Engine.RenderSettings")
        .Static()
        .StaticField("fog", &RenderSettings::fog)
        .StaticProperty("fogMode", [] { return static_cast<int>(RenderSettings::fogMode); })
        .StaticField("fogColor", &RenderSettings::fogColor)
        .StaticField("fogDensity", &RenderSettings::fogDensity)
        .StaticField("fogStartDistance", &RenderSettings::fogStartDistance)
        .StaticField("fogEndDistance", &RenderSettings::fogEndDistance)
        .StaticField("ambientLight", &RenderSettings::ambientLight);
}

}  // namespace

// May be called repeatedly and from several threads: the first call does the work, and calls that
// arrive meanwhile return only once it is finished. If a description throws, call_once does not
// count that run and the next call tries again.
void RegisterEngineBase() {
    static std::once_flag once;
    std::call_once(once, [] {
        DescribeValues();
        DescribeObjects();
        DescribeServices();
    });
}

}  // namespace lua::bind
