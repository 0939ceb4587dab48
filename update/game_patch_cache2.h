// GamePatchCache2: the CDN list and hot version of the patch flow with the zipped list
// (update/patch_cdn_cache.h).
#pragma once

#include "update/patch_cdn_cache.h"

class GamePatchCache2 : public PatchCdnCache<GamePatchCache2> {};
