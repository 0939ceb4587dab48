// Template readers of the level-of-detail and grass components: "CLodManager", "CLodGroup" (its
// levels), "CGrassRenderer" (its settings and tuft list) and "CGrassCollisionAgent". A description
// with a field of the wrong kind or out of range is refused, so that the template loads as none.
#pragma once

namespace LodAgent {

// Registers the four readers (repeating does nothing more).
void RegisterLodGrassTemplateComponents();

}  // namespace LodAgent
