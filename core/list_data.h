// ListData: a serialisable list of strings (the name lists of the asset-bundle data records).
#pragma once

#include <string>

#include "core/type_of.h"

class ListData {
 public:
  core::List<std::string> Data;
};

QN_TYPE(ListData, void, QN_FIELD(Data))
