// DebugResSnapshoot: while its switch is on, lists every few seconds the resources the resource
// manager holds that its snapshot lacked (mIncreaseList) and the snapshot's ones it no longer holds
// (mReduceList). Each switch-on takes a new snapshot.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"

class DebugResSnapshoot : public engine::Behaviour {
public:
    bool mStartSnapshoot = false;
    bool mPreStartSnapshoot = false;
    float mUpdateIntervalTime = 3;
    float mUpdateStartTime = 0;
    std::unordered_map<std::string, std::string> mSnapshootResMap;  // name to itself
    std::vector<std::string> mIncreaseList, mReduceList;

    void SnapshootRes();
    void UpdateResInfo();

protected:
    void Update() override;
};
