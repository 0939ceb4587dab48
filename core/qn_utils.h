// QNUtils: the framework's general static utilities (namespace QuarnCore::QNUtils), one header.
#pragma once

#include "core/qn_utils_collections.h"  // arrays, lists, sorts, shuffles, enumerations
#include "core/qn_utils_format.h"       // composite formatting, rich-text tags
#include "core/qn_utils_text.h"         // scanners, parsers, attribute arithmetic, hex text
#include "core/math/qn_utils_engine.h"  // engine-side helpers
