// Template readers of the effect components: the EffectScript_ family and EffectScriptTextureOffset,
// DissolveCloud, Discolouring, Emission, EffectMaterial, EffectLevel, SceneShadowColliderTriger,
// SimpleShadowCtl, UpDownRamp, SecondGearInfo, ComponentSpeedController and CVertexMorpher. Each
// reads its value fields under their own names (references to other objects and assets are not
// read). Forms: numbers, true/false, [x, y] and [x, y, z] vectors, [r, g, b, a] colours, curves as
// [[time, value, inTangent, outTangent], ...] (at most 1024 keys), the morpher's slots as
// {"m_BlendFactor": n}. A field of the wrong form or out of range refuses the component with a
// console line naming it and the field, so that the template loads as none.
#pragma once

namespace FrameWork::Environment {

// Registers the readers (repeating does nothing more).
void RegisterEffectTemplateComponents();

}  // namespace FrameWork::Environment
