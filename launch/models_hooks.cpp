// The framework's own models, described in every program, so that Main's InitModel finds them in
// the main code module even where nothing else refers to them.
#include "launch/common_model.h"
