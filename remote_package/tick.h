// ITick: a receiver of the package manager's per-frame update (PackageManager::AddTick).
#pragma once

class ITick {
public:
    virtual ~ITick() = default;
    virtual void Tick() = 0;
};
