// Shared fixture of the audio tests: real clip bundles on disk, loads the test holds and releases,
// the timer manager on the engine's clock (ticked after every frame), TimeKit's seconds set by the
// test, and the core log's lines kept.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/time_kit.h"
#include "core/timer_manager.h"
#include "launch/single_manager.h"
#include "media/audio_manager.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/time.h"
#include "tests/resource/resource_fixture.h"

// Keeps warnings and errors for the tests to compare and drops debug and info lines.
class AudioLogLines : public LoggerUtility {
public:
    void Debug(const std::string&) override {}
    void Info(const std::string&) override {}
    void Warning(const std::string& m) override { warnings.push_back(First(m, "Warning:")); }
    void Error(const std::string& m) override { errors.push_back(First(m, "Error:")); }
    // Cuts off the level prefix if the message starts with it, then everything from the first
    // newline, so "Error:x" followed by further lines is kept as "x". Without a newline, find
    // returns npos and the whole text stays.
    static std::string First(const std::string& m, const char* prefix) {
        std::string text = m.rfind(prefix, 0) == 0 ? m.substr(std::string(prefix).size()) : m;
        return text.substr(0, text.find('\n'));
    }
    std::vector<std::string> errors, warnings;
};

// Lets the timers follow the engine's own time, so they advance only with the frames a test runs.
class AudioEngineClock : public QuarnCore::IGetTime {
public:
    float GetTime() override { return engine::Time::GameTime(); }
    float GetUnscaledTime() override { return engine::Time::UnscaledTime(); }
};

class AudioTest : public ResourceTest {
protected:
    // The server time in seconds at the start of each test; ageing tests add to it.
    static constexpr int64_t kT0 = 1'700'000'000;

    void SetUp() override {
        ResourceTest::SetUp();
        FrameWork::AudioManager::mApplicationIsQuitting = false;
        // With the quitting flag cleared and the old instance forgotten, the first Instance() call
        // in a test builds a new manager.
        FrameWork::AudioManager::mInstance.Reset();
        QuarnCore::TimerManager::Init(&clock_);
        // Removes timers left from before, so that a test can count them from zero.
        QuarnCore::TimerManager::Dispose();
        QuarnCore::TimeKit::LoginServerTime = kT0;
        log_ = std::make_shared<AudioLogLines>();
        QuarnCore::Log::Init(log_);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::All;
        std::vector<engine::PackBundle> bundles;
        // 24 clips are more than the 20 pooled sources and the 21 cache entries the tests check,
        // so both limits can be passed.
        for (int i = 0; i < 24; ++i) bundles.push_back(Clip("audio/s" + std::to_string(i), "s" + std::to_string(i), 100));
        for (const char* m : {"music_a", "music_b", "loop_a", "loop_b", "loop_c"})
            bundles.push_back(Clip(std::string("audio/") + m, m, 100));
        bundles.push_back(Clip("audio/dir/hit", "hit", 100));
        bundles.push_back(Bundle("audio/text", {}, {engine::PackAsset::Text("text", "not a clip")}));
        // The hook has to run before PackAll, which takes the finished list; a derived fixture
        // adds its bundles there.
        AddBundles(bundles);
        PackAll(bundles);
        // The record of played clips is static and would otherwise carry over from the previous
        // test.
        engine::AudioSource::ResetPlayed();
    }
    void TearDown() override {
        SingleManager::Instance()->Dispose();
        QuarnCore::TimerManager::Dispose();
        // The timer manager was given a raw pointer to clock_, a member of this fixture, so it
        // must be dropped before the fixture is destroyed.
        QuarnCore::TimerManager::Init(static_cast<QuarnCore::IGetTime*>(nullptr));
        QuarnCore::Log::Init(nullptr);
        QuarnCore::Log::Level = QuarnCore::Log::LogLevel::Off;
        QuarnCore::TimeKit::LoginServerTime = 0;
        ResourceTest::TearDown();
    }
    virtual void AddBundles(std::vector<engine::PackBundle>&) {}

    static engine::PackBundle Clip(const std::string& bundle, const std::string& name, float length) {
        return Bundle(bundle, {}, {engine::PackAsset::Json("AudioClip", name, "{\"length\":" + std::to_string(length) + "}")});
    }
    // A short frame, ticking the timers after it.
    static void Step(float dt = 0.01f) {
        // The frame runs first, so the timers see the time it has advanced to.
        engine::Engine::RunFrame(dt);
        QuarnCore::TimerManager::Update();
    }
    // Enough short frames for a load to complete.
    static void Loads() {
        for (int i = 0; i < 6; ++i) Step();
    }
    // Lets the held requests for `name` go on, and every later one.
    static void Let(const std::string& name) {
        // Holding ends before the release, so a request made during the following frames is not
        // held again.
        engine::HeldLoads::StopHolding(name);
        engine::HeldLoads::Release(name);
        Loads();
    }
    // The references on a clip's handle (-1 when no handle is left).
    static int ClipRefs(const std::string& path) {
        // A bundle's handle can carry the same path as the clip's, so bundle handles are skipped.
        // The result can also be 0 for a handle that is still listed without references, which is
        // why tests compare released clips with "at most 0".
        for (const auto& [key, h] : M().mResMap)
            if (h->AssetPathInit == path && !dynamic_cast<ResourceLoad::HAssetBundle*>(h.get())) return h->RefCount;
        return -1;
    }
    bool LoggedError(const std::string& line) const {
        // Compares whole lines, after First has shortened them.
        for (const auto& e : log_->errors)
            if (e == line) return true;
        return false;
    }
    static std::size_t Played() { return engine::AudioSource::PlayedClips().size(); }
    // Returns an empty string when nothing has played, since back() on an empty list is undefined.
    static std::string LastPlayed() {
        return engine::AudioSource::PlayedClips().empty() ? "" : engine::AudioSource::PlayedClips().back().clip;
    }

    AudioEngineClock clock_;
    std::shared_ptr<AudioLogLines> log_;
};
