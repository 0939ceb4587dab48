#include "media/video_manager.h"

#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "resource/pool/f_pool_manager.h"

void VideoManager::CreatePrefab() {
    ++createCount;
    preloadTable.emplace();
    engine::GameObject* layer = engine::GameObject::Find(kVideoLayer);
    videoLayer = engine::Ref<engine::Transform>(layer ? layer->GetTransform() : nullptr);
    if (!layer) {
        engine::Console::LogWarning(std::string("VideoManager: no layer ") + kVideoLayer);
        return;
    }
    FrameWork::FPoolManager* pools = FrameWork::FPoolManager::Instance();
    if (!pools) return;
    engine::Ref<VideoManager> self(this);
    pools->LoadObjectFromPool(kPlayerTemplate, layer->GetTransform(),
                              FrameWork::SpawnPrefabPathCallBack([self](const std::string&, engine::Transform* t) {
                                  VideoManager* m = self.Get();
                                  if (!t) return;
                                  if (!m) {
                                      engine::Destroy(t->GetGameObject());
                                      return;
                                  }
                                  if (m->videoCtrl) engine::Destroy(m->videoCtrl.Get());
                                  m->videoCtrl = engine::Ref<engine::GameObject>(t->GetGameObject());
                                  t->GetGameObject()->SetActive(false);
                              }),
                              FrameWork::FPoolManager::DEFAULTPOOL);
}

void VideoManager::Dispose() {
    currentVideo.clear();
    if (videoCtrl) engine::Destroy(videoCtrl.Get());
    videoCtrl.Reset();
}
