// Shared pieces of the component search tests: a fresh engine, a few component classes and an
// interface, and a helper that builds a hierarchy.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/type_of.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"

namespace searchtest {

// An interface: pure functions, no data.
class IClickable {
public:
    virtual ~IClickable() = default;
    virtual int ClickId() const = 0;
};

// A second interface that nothing implements.
class IUnused {
public:
    virtual ~IUnused() = 0;
};
inline IUnused::~IUnused() = default;

// A component with a number, to tell instances apart.
class Marker : public engine::Behaviour {
public:
    Marker() = default;
    explicit Marker(int id) : id(id) {}
    int id = 0;
};
QN_TYPE(Marker, engine::Behaviour, QN_FIELD(id))

// A described class derived from Marker.
class SubMarker : public Marker {};
QN_TYPE(SubMarker, Marker)

// A component that implements the interface.
class Button : public engine::Component, public IClickable {
public:
    Button() = default;
    explicit Button(int id) : id(id) {}
    int ClickId() const override { return id; }
    int id = 0;
};
QN_TYPE(Button, engine::Component)

// An abstract component class: not an interface.
class Part : public engine::Component {
public:
    virtual void Run() = 0;
};
QN_TYPE(Part, engine::Component)

// A described class that is not a component.
class Plain {
public:
    int x = 0;
};
QN_TYPE(Plain, void, QN_FIELD(x))

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Console::Reset();
    }

    static engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(name);
        if (parent) go->GetTransform()->SetParent(parent->GetTransform(), false);
        return go;
    }
    static engine::Transform* T(engine::GameObject* go) { return go->GetTransform(); }

    // The ids of a search result; "null" stands for no result.
    template <class C>
    static std::vector<int> Ids(const std::optional<std::vector<C*>>& found) {
        if (!found) return {-1};
        std::vector<int> ids;
        for (C* c : *found) ids.push_back(IdOf(c));
        return ids;
    }
    static int IdOf(const Marker* m) { return m->id; }
    static int IdOf(const Button* b) { return b->id; }
    static int IdOf(const IClickable* c) { return c->ClickId(); }
};

// Marks "no result" in expected id lists.
inline const std::vector<int> kNull{-1};

}  // namespace searchtest
