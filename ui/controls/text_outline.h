// Text mesh effects drawn by shaders:
//   TextOutline  every glyph triangle pushed outward by OutlineWidth with its UVs widened to
//                match; the glyph's own UV rectangle goes to TEXCOORD1 (min) and TEXCOORD2 (max),
//                and "UI/TextOutline" gets "_OutlineColor" and "_OutlineWidth" (the width scaled
//                by screen height / 1080);
//   OutLinePlus  glyph quads enlarged by half for the gradient font shader: the glyph rectangle
//                in the tangent, the quad corner in TEXCOORD1, the gradient colours on the
//                text's material.
// Both work on the graphic of their own object; a mesh shorter than a triangle or a quad is left
// as it is.
#pragma once

#include <memory>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/graphic.h"
#include "platform/engine/ui_behaviour.h"
#include "platform/engine/ui_controls.h"
#include "platform/engine/value_types.h"

class TextOutline : public engine::UIBehaviour, public engine::IMeshModifier, public engine::IMaterialModifier {
public:
    engine::Color OutlineColor{1, 1, 1, 1};
    float OutlineWidth = 0;

    void ModifyMesh(engine::VertexHelper& vh) override;
    std::shared_ptr<engine::Material> GetModifiedMaterial(const std::shared_ptr<engine::Material>& baseMaterial) override;
    // Adds TEXCOORD1 and TEXCOORD2 to the additional shader channels of the graphic's canvas.
    void SetShaderChannels();
    // Widens the triangles of `verts` in place (three vertices each; a partial one is left).
    void _ProcessVertices(std::vector<engine::UIVertex>& verts) const;
    static engine::Vector2 _Min(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
    static engine::Vector2 _Max(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c);
    static float _Min(float a, float b, float c);
    static float _Max(float a, float b, float c);

protected:
    void OnEnable() override;
    void OnDisable() override;  // a TextOutline material in the renderer goes back to the default

private:
    void _SetNewPosAndUV(engine::UIVertex& v, float width, engine::Vector2 center, engine::Vector2 triX, engine::Vector2 triY,
                         engine::Vector2 uvX, engine::Vector2 uvY, engine::Vector2 uvMin, engine::Vector2 uvMax) const;
    static std::vector<engine::UIVertex>& m_VetexList();
};
QN_TYPE(TextOutline, engine::Behaviour)

class OutLinePlus : public engine::UIBehaviour, public engine::IMeshModifier {
public:
    float Size = 1;
    engine::Color TextColorTop{1, 1, 1, 1}, TextColorBottom{1, 1, 1, 1};
    engine::Color LineColorTop{0, 0, 0, 1}, LineColorBottom{0, 0, 0, 1};
    engine::Ref<engine::Text> target;  // the text on the same object, looked up when missing

    void ModifyMesh(engine::VertexHelper& vh) override;
    // Writes "_size", "_Offset" and the gradient colours into the target's material.
    void getMat();

protected:
    void Start() override;  // warns when the target draws with the default material
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Text* Target();
};
QN_TYPE(OutLinePlus, engine::Behaviour)
