/*
 * Builds the canvas and the bare objects that the templates in KestUI and KestSingleUI work on.
 * Init first gets an object from MakeSceneObject or MakePrefab, then attaches the component, which
 * destroys that object at once when another instance is live, and last calls Place to hang it
 * under the canvas. The canvas is held in rootCanvas and fetched through GetRootCanvas each time,
 * so a destroyed one is rebuilt before anything is parented to it.
 */
#include "sdk/adapters/kest_ui.h"

#include <cxxabi.h>

#include <cstdlib>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/canvas.h"
#include "platform/engine/instantiate.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_controls.h"
#include "sdk/adapters/kest_config_manager.h"
#include "sdk/adapters/kest_log.h"

namespace KestSpace {

KestUI& KestUI::GetInstance() {
    static KestUI* ui = new KestUI;  // never destroyed: views held by statics outlive main
    if (!ui->rootCanvas) ui->GetRootCanvas();
    return *ui;
}

engine::GameObject* KestUI::GetRootCanvas() {
    if (engine::GameObject* live = rootCanvas.Get()) return live;
    engine::GameObject* go = engine::GameObject::Create(ROOT_CANVAS_NAME);
    engine::DontDestroyOnLoad(go);
    go->GetTransform()->SetPosition({0, 0, 0});
    go->GetTransform()->SetLocalScale({1, 1, 1});
    go->AddComponent<engine::RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(20);
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    const auto& config = KestConfigManager::Instance().GetConfig();
    // Without a configuration the layout counts as landscape, so the reference is 1280 by 720;
    // only a configuration with isLandscape false gives 720 by 1280.
    const bool landscape = !config || config->isLandscape;
    scaler->SetReferenceResolution(landscape ? engine::Vector2{1280, 720} : engine::Vector2{720, 1280});
    scaler->SetScreenMatchMode(engine::CanvasScaler::ScreenMatchMode::Expand);
    go->AddComponent<engine::GraphicRaycaster>()->SetIgnoreReversedGraphics(true);
    rootCanvas = engine::Ref<engine::GameObject>(go);
    return go;
}

engine::GameObject* KestUI::MakeSceneObject(const std::string& path, bool dontDestroy) {
    engine::GameObject* go = engine::GameObject::Create(path);
    if (dontDestroy) engine::DontDestroyOnLoad(go);
    return go;
}

engine::GameObject* KestUI::MakePrefab(const std::string& path, bool dontDestroy) {
    std::shared_ptr<engine::GameObject> tpl = engine::Resources::Load<engine::GameObject>(path);
    engine::GameObject* go = nullptr;
    if (tpl) {
        go = engine::Instantiate(tpl.get());
        go->SetActive(true);  // the component registers itself when it wakes; a view hides itself
    } else {
        Log::w("KestUI: the template \"" + path + "\" is missing");
        go = engine::GameObject::Create(path);
    }
    if (dontDestroy) engine::DontDestroyOnLoad(go);
    engine::Resources::UnloadUnusedAssets();
    return go;
}

void KestUI::Place(engine::GameObject* go, bool worldPositionStays) {
    if (!go || go->IsDestroyed()) return;  // a second instance that removed itself
    engine::Transform* t = go->GetTransform();
    t->SetParent(GetRootCanvas()->GetTransform(), worldPositionStays);
    // Set after the parent, because both values are relative to it; they also override the
    // position and scale that worldPositionStays preserved.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    if (!uiFont) return;
    std::vector<engine::Text*> texts;
    go->GetComponentsInChildren(texts, true);
    for (engine::Text* text : texts) text->font = uiFont;
}

std::string KestUI::MissingAttribute(const std::type_info& type, const char* what) {
    int status = 0;
    // The demangled name is a malloc buffer that the caller must free, so className copies it
    // first. When demangling fails the mangled name is used, and free accepts the null pointer.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string className = status == 0 && name ? name : type.name();
    std::free(name);
    Log::e(className + " this Class is not config res " + what);
    return "";
}

// A path that loads nothing leaves the image with the sprite it already had, and a null image
// returns before any load is tried.
void ChangeImageAtPathImpl(engine::Image* image, const std::string& path) {
    if (!image) return;
    std::shared_ptr<engine::Sprite> sprite = engine::Resources::Load<engine::Sprite>(path);
    if (sprite) image->SetSprite(std::move(sprite));
}

}  // namespace KestSpace
