// Effects inside the UI: ChangeOrder lifts an effect's renderers by a fixed sorting offset;
// ParticleClipRect and ParticleMask clip an effect's particle, sprite and mesh renderers to the
// rect of the UI mask they sit in, through material copies of their own ("_ClipRect",
// "_UseClipRect"); AlphaMask gives a quad second texture coordinates spanning it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"

class ChangeOrder : public engine::Behaviour {
public:
    int OderInLayer = 0;
    engine::Ref<engine::Transform> mTrans;

protected:
    void Awake() override;
};

class ParticleClipRect : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> rect;
    std::vector<engine::Ref<engine::Renderer>> renders;
    bool isReset = false;
    engine::Vector3 wc[4];
    std::map<engine::Renderer*, std::shared_ptr<engine::Material>> mMaterialDic;
    engine::Ref<engine::Behaviour> mask;  // the Mask, else the RectMask2D
    engine::Vector3 fWs;
    bool NeedCheck = false;
    int CheckCount = 5;
    int CheckOne = 2;
    int runCount = 0;

    // Collects the renderers again and clips.
    void ReStartCheckRect();
    // Clips again to the mask rect's current corners.
    void CheckRect();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override { isReset = true; }
    void Update() override;

private:
    void Collect();
    void FindMask();
    bool started_ = false;
};

class ParticleMask : public engine::Behaviour {
public:
    engine::Vector2 ClipOffset;
    engine::Ref<engine::Transform> mTrans;
    engine::Ref<engine::Mask> mMask;
    std::map<engine::Renderer*, std::shared_ptr<engine::Material>> mMaterialDic;
    void SetClip(engine::Vector2 pos);  // `pos` is not used

protected:
    void Awake() override { mMaterialDic.clear(); }
    void Start() override;
    void OnDestroy() override;

private:
    void Clip();
};

class AlphaMask : public engine::Behaviour, public engine::IMeshModifier {
public:
    static inline const engine::Vector2 uvList[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    void ModifyMesh(engine::VertexHelper& vh) override;
};

namespace ui_root_detail {
// The renderers of the subtree (inactive included) that particle clipping takes: particle-system,
// sprite and mesh renderers that have a shared material.
void ClippableRenderers(engine::GameObject* root, std::vector<engine::Renderer*>& out);
// Points `r` at its own copy of its shared material (made once, kept in `copies`) with the clip
// rectangle set, and the object's texture-offset script at that copy.
void ClipRenderer(engine::Renderer* r, engine::Vector4 clip, std::map<engine::Renderer*, std::shared_ptr<engine::Material>>& copies);
}  // namespace ui_root_detail
