// Shared fixture of the engine tests: a fresh engine on a manual clock, a quiet console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/console.h"
#include "platform/engine/engine.h"

// A record of hook calls, "name.Hook".
using Trace = std::vector<std::string>;

class EngineTest : public ::testing::Test {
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
    Trace trace;  // outlives the objects: TearDown destroys them first

    static void Frames(int n, float delta = 0.125f) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(delta);
    }
};

