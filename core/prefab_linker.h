// PrefabLinker: carried by authored templates; no behaviour of its own.
#pragma once

#include <string>

#include "core/type_of.h"
#include "platform/engine/component.h"

class PrefabLinker : public engine::Behaviour {
 public:
  bool IsSource = false;
  std::string SourceGUID;
};

QN_TYPE(PrefabLinker, void, QN_FIELD(IsSource), QN_FIELD(SourceGUID))
