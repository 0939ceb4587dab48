/*
 * Connects a camera to the post-processing manager and supplies the quality overrides used there.
 * Loading the asset fills its raw record; CheckedData filters that record once, and OnEnable
 * copies the result into the layer before registering it. Start then finds the camera, and each
 * OnRenderImage fills one reused context, has the manager choose its effect list and runs it.
 */
#include "graphics/camera/post_processing/post_process_layer.h"

#include <exception>

#include "config/json_parser.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"

namespace PostProcessing {

// ---- PostProcessAsset ----

void PostProcessAsset::Register() {
    // The function-local static makes repeated calls harmless: the registration runs once, whether
    // the call at load time or a layer's OnEnable comes first. The type is entered under its short
    // and its full name, so either finds it.
    static const bool once = [] {
        auto make = [] { return std::make_shared<PostProcessAsset>(); };
        engine::ScriptableObject::RegisterType("PostProcessAsset", make);
        engine::ScriptableObject::RegisterType(core::TypeOf<PostProcessAsset>().FullName(), make);
        return true;
    }();
    (void)once;
}

namespace {
// The asset type is known to the engine from the start, so that a load before any layer reads it.
[[maybe_unused]] const bool kAssetTypeRegistered = (PostProcessAsset::Register(), true);
}  // namespace

bool PostProcessAsset::FromJson(const std::string& json) {
    using FrameWork::JSON::JSONParser;
    readFailure_.clear();
    try {
        const auto map = JSONParser::DecodeToDic(json);
        if (!map) {
            readFailure_ = "the text is no JSON object";
            return false;
        }
        // Read into a local first, so a reader that throws halfway leaves postProcessData
        // untouched. A text without the key is accepted and gives an empty record.
        PostProcessData read;
        if (auto it = map->find("postProcessData"); it != map->end())
            JSONParser::ParseInto(&read, core::TypeOf<PostProcessData>(), &*it);
        postProcessData = std::move(read);
    } catch (const std::exception& e) {
        readFailure_ = e.what();
        return false;
    }
    // Makes the next CheckedData filter the new record in place of returning pairs from the
    // previous text.
    checked_ = false;
    engine::ScriptableObject::FromJson(json);
    return true;
}

// Names and qualities are matched by index, and an entry is kept only when both halves are usable,
// so the two result lists have equal length. With names A, B and a single quality, B is left out;
// surplus qualities are ignored and repeated names are kept. The reference points at a member that
// is refilled after another FromJson, so callers that keep the data should copy it, as OnEnable
// does.
const PostProcessData& PostProcessAsset::CheckedData() {
    if (checked_) return checkedData_;
    checked_ = true;
    checkedData_ = {};
    const auto& names = postProcessData.m_SpecificName;
    const auto& qualities = postProcessData.m_SpecificQuality;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string entry = "PostProcessAsset \"" + Name() + "\": entry " + std::to_string(i) + " (\"" + names[i] + "\") ";
        if (!IsKnownIdentity(names[i])) {
            engine::Console::LogWarning(entry + "names no effect; it is left out");
            continue;
        }
        if (i >= qualities.size()) {
            engine::Console::LogWarning(entry + "has no quality; it is left out");
            continue;
        }
        // Compared as a number because the enum can hold a value outside its named range when the
        // text gives one, such as 9.
        const int q = static_cast<int>(qualities[i]);
        if (q < static_cast<int>(Quality::High) || q > static_cast<int>(Quality::None)) {
            engine::Console::LogWarning(entry + "has the unknown quality " + std::to_string(q) + "; it is left out");
            continue;
        }
        checkedData_.m_SpecificName.push_back(names[i]);
        checkedData_.m_SpecificQuality.push_back(qualities[i]);
    }
    return checkedData_;
}

// ---- CPostProcessLayer ----

void CPostProcessLayer::OnEnable() {
    PostProcessAsset::Register();
    auto loaded = engine::Resources::Load<engine::ScriptableObject>(PostProcessAsset::kAssetName);
    // A failed load or an asset of another type leaves the layer's own lists alone. A loaded asset
    // replaces both, even when none of its entries were usable, in which case the layer ends up
    // with no overrides.
    if (auto asset = std::dynamic_pointer_cast<PostProcessAsset>(loaded)) {
        const PostProcessData& data = asset->CheckedData();
        m_SpecificName = data.m_SpecificName;
        m_SpecificQuality = data.m_SpecificQuality;
    }
    CPostProcessManager::instance().RegisterPostProcessLayer(this);
}

void CPostProcessLayer::Start() {
    engine::GameObject* go = GetGameObject();
    engine::Camera* camera = go ? go->GetComponent<engine::Camera>() : nullptr;
    m_CurrentCamera = engine::Ref<engine::Camera>(camera);
    if (!camera) {
        engine::Console::LogError(kNoCameraError);
        SetEnabled(false);
    }
    CPostProcessManager::instance().Initialize();
}

void CPostProcessLayer::OnDisable() {
    // Asks whether a manager exists first, so nothing is looked up or unregistered when it is
    // already gone.
    if (CPostProcessManager::Exists()) CPostProcessManager::instance().UnRegisterPostProcessLayer(this);
}

void CPostProcessLayer::OnDestroy() {
    m_CurrentCamera = {};
    m_RenderRenderContext.reset();
}

void CPostProcessLayer::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    auto shared = [](engine::RenderTexture* t) {
        // Takes shared ownership from the raw pointer, which requires the texture to be held by a
        // shared pointer already. A null texture stays null.
        return t ? std::static_pointer_cast<engine::RenderTexture>(t->shared_from_this()) : nullptr;
    };
    if (!m_RenderRenderContext) m_RenderRenderContext = std::make_unique<CPostProcessRenderContext>();
    CPostProcessRenderContext& context = *m_RenderRenderContext;
    context.m_rtDestination = shared(destination);
    engine::RenderTexture::SetActive(context.m_rtDestination);
    // Fetched from the reference at each render, not stored as a raw pointer between frames.
    context.m_CurrentCamera = m_CurrentCamera.Get();
    context.m_rtSource = shared(source);
    CPostProcessManager& manager = CPostProcessManager::instance();
    // Has to come before OnRender, which runs the list chosen here for this quality.
    manager.checkSpecificList(m_Quality);
    manager.OnRender(context, m_Quality);
    // The textures belong to the camera's render: the context keeps none of them past it.
    context.m_rtSource.reset();
    context.m_rtDestination.reset();
}

}  // namespace PostProcessing
