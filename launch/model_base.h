// ModelBase: the base of the framework's plain (non-scene) managers, the models, which the
// registry SingleManager keeps by class name. Model classes live outside any namespace, so that
// their simple name finds them in the type registry.
#pragma once

#include "core/type_of.h"

class ModelBase {
public:
    virtual ~ModelBase() = default;
    // Called when the start-up registers the model.
    virtual void Reg() {}
    // No framework code calls it.
    virtual void RegLater() {}
    // Called when the registry is disposed or the model cleaned.
    virtual void Dispose() {}
};

QN_TYPE(ModelBase, void)
