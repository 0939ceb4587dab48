// Built-in resources: the assets packaged with the application, read by path and kind, singly,
// all under a path, or as a request completed by the frame loop.
//
// They are the bundle file "resources" in the application's data folder (Application::DataPath),
// packed from the game's Resources folder: each asset is named by its path below that folder,
// without extension ("UI/Icons/star"), and a loaded asset carries the last part of it as its
// name ("star"). Names are compared without regard to ASCII case. No file means no built-in
// resources: every load gives none, quietly; a damaged file gives one console error.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/asset.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/routine.h"

namespace engine {

// The asynchronous read of one built-in asset. Made during frame N (or before the first frame),
// it is done from frame N+1 on; reading asset() before that finishes it at once. A request for a
// path HeldLoads holds stays undone until released (held_loads.h).
class ResourceRequest final : public AsyncOperation {
public:
    ResourceRequest(std::string path, const AssetClass& cls);
    bool IsDone() const override;
    std::shared_ptr<Object> asset();  // none when there is no such asset

private:
    void Finish();
    std::string path_;
    const AssetClass* cls_;
    int frame_;
    bool finished_ = false;
    std::shared_ptr<Object> asset_;
    std::shared_ptr<detail::HoldToken> hold_;
};

}  // namespace engine
