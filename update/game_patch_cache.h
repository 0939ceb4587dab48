// GamePatchCache: the CDN list and hot version of the patch flow with the plain list
// (update/patch_cdn_cache.h).
#pragma once

#include "update/patch_cdn_cache.h"

class GamePatchCache : public PatchCdnCache<GamePatchCache> {};
