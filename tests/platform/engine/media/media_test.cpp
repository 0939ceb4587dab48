// Timelines, sound pause, the video player, bodies and triggers, input axes, curves, noise,
// particles and held loads, each on the engine's frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/asset_bundle.h"
#include "platform/engine/audio.h"
#include "platform/engine/bundle_packer.h"
#include "platform/engine/curve.h"
#include "platform/engine/game_object.h"
#include "platform/engine/held_loads.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/physics_bodies.h"
#include "platform/engine/playable_director.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/video_player.h"
#include "tests/platform/engine/engine_fixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using MediaTest = EngineTest;

// ---- timelines ----

struct Probe final : PlayableBehaviour {
    // The trace is borrowed: it belongs to the fixture and has to outlive the graph that holds
    // this probe.
    Probe(std::string n, Trace* t) : name(std::move(n)), trace(t) {}
    std::string name;
    Trace* trace;
    // Rounds seconds to whole milliseconds, so that traces can be compared as exact text: 0.125
    // gives "125", and a time a hair under it does too, where truncation would give "124".
    static std::string Ms(double s) { return std::to_string(std::lround(s * 1000)); }
    void OnGraphStart() override { trace->push_back(name + ".start"); }
    void OnBehaviourPlay(const TimelineFrame& f) override { trace->push_back(name + ".play " + Ms(f.time)); }
    // Prints the time within the clip, while play and pause print the time on the timeline: B
    // starts at 0.25, so its first frame reads "B.play 250", "B.frame 0". A null binding adds no
    // name, which is why the unbound track of the next test traces a bare "A.frame 0".
    void ProcessFrame(const TimelineFrame& f, Object* binding) override {
        trace->push_back(name + ".frame " + Ms(f.clipTime) + (binding ? " " + binding->Name() : ""));
    }
    void OnBehaviourPause(const TimelineFrame& f) override { trace->push_back(name + ".pause " + Ms(f.time)); }
    void OnGraphStop() override { trace->push_back(name + ".stop"); }
};

TEST_F(MediaTest, TimelineCallsComeInOrderAcrossAStopAndAReplay) {
    // The factory makes one probe for each clip of a "Probe" track and names it after the clip, so
    // the trace tells overlapping clips apart.
    RegisterTrackKind("Probe", [this](const TrackAsset&, const TimelineClip& c) { return std::make_shared<Probe>(c.displayName, &trace); });
    auto asset = std::make_shared<TimelineAsset>();
    asset->SetName("intro");
    // "Hero" is the key that SetGenericBinding uses below to hand the hero object to this track's
    // frames.
    TrackAsset track{"Probe", "Hero", false, {}};
    track.clips.push_back({"A", 0, 0.5, "{}"});
    track.clips.push_back({"B", 0.25, 0.75, "{}"});
    asset->tracks.push_back(track);
    // No factory is registered for this kind. Clip C leaves no entry in the trace, and the tracks
    // beside it still play.
    asset->tracks.push_back(TrackAsset{"Unknown", "Other", false, {{"C", 0, 1, "{}"}}});
    EXPECT_DOUBLE_EQ(asset->Duration(), 1.0);

    GameObject* hero = GameObject::Create("hero");
    GameObject* host = GameObject::Create("director");
    auto* d = host->AddComponent<PlayableDirector>();
    // With play on awake off, nothing runs until the asset and the binding are in place and Play
    // is called.
    d->SetPlayOnAwake(false);
    d->playableAsset = asset;
    d->SetGenericBinding("Hero", hero);
    d->Play();
    Frames(4);  // 0.125 s a frame: to 0.5
    d->Stop();
    // A clip covers its start but not its end: at 0.5 A gets a pause and no further frame. Stop
    // pauses only what is still active, here B, and then stops every probe in track order, so A is
    // not paused twice.
    EXPECT_EQ(trace, (Trace{
                         "A.start", "B.start", "A.play 0", "A.frame 0 hero",            // Play at 0
                         "A.frame 125 hero",                                             // 0.125
                         "A.frame 250 hero", "B.play 250", "B.frame 0 hero",             // 0.25
                         "A.frame 375 hero", "B.frame 125 hero",                         // 0.375
                         "A.pause 500", "B.frame 250 hero",                              // 0.5: A is over
                         "B.pause 500", "A.stop", "B.stop",                              // Stop
                     }));
    // Stop rewinds the time and drops the graph, so the Play below has to build another and
    // OnGraphStart is called again.
    EXPECT_EQ(d->Time(), 0);
    EXPECT_FALSE(d->IsGraphBuilt());
    trace.clear();
    d->Play();  // a new graph from the start
    // No frame has run since Play, so Play itself starts the graph and evaluates time 0.
    EXPECT_EQ(trace, (Trace{"A.start", "B.start", "A.play 0", "A.frame 0 hero"}));
}

TEST_F(MediaTest, ADirectorThatStopsAtTheEndStopsItsGraphAndALoopingOneGoesRound) {
    RegisterTrackKind("Probe", [this](const TrackAsset&, const TimelineClip& c) { return std::make_shared<Probe>(c.displayName, &trace); });
    auto asset = std::make_shared<TimelineAsset>();
    asset->tracks.push_back(TrackAsset{"Probe", "T", false, {{"A", 0, 0.25, "{}"}}});
    // The fixed duration outlasts the clip: A pauses at 0.25, while the director reaches its end
    // only at 0.5, the fourth frame.
    asset->fixedDuration = 0.5;
    auto* d = GameObject::Create("d")->AddComponent<PlayableDirector>();
    d->SetPlayOnAwake(false);
    d->playableAsset = asset;
    d->extrapolationMode = DirectorWrapMode::None;
    d->Play();
    Frames(4);
    // Without a wrap mode, reaching the end acts like Stop: the graph is stopped with no call from
    // the test, and the last entry is A's stop.
    EXPECT_EQ(d->State(), PlayState::Paused);
    EXPECT_EQ(trace.back(), "A.stop");
    trace.clear();
    d->extrapolationMode = DirectorWrapMode::Loop;
    d->Play();
    Frames(4);  // 0.125 … 0.5 → round to 0
    EXPECT_EQ(d->Time(), 0);
    // Going round keeps the graph: no stop or start stands between the two passes, only a second
    // play as time 0 enters the clip again.
    EXPECT_EQ(trace, (Trace{"A.start", "A.play 0", "A.frame 0", "A.frame 125", "A.pause 250", "A.play 0", "A.frame 0"}));
}

// ---- sound ----

TEST_F(MediaTest, APausedSourceDoesNotRunOutAndGoesOnFromWhereItStood) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = 1;
    auto* src = GameObject::Create("speaker")->AddComponent<AudioSource>();
    src->clip = clip;
    src->Play();
    // The position follows the frame clock: two frames of 0.25 s put it at 0.5 of the one-second
    // clip.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(src->Time(), 0.5f);
    src->Pause();
    EXPECT_FALSE(src->IsPlaying());
    EXPECT_TRUE(src->IsPaused());
    // If paused time counted, the source would have run past its end here and UnPause would find
    // nothing left to play.
    Frames(8, 0.25f);  // two seconds, twice the clip
    EXPECT_FLOAT_EQ(src->Time(), 0.5f);
    src->UnPause();
    EXPECT_TRUE(src->IsPlaying());
    Frames(1, 0.25f);
    // 0.5 + 0.25 = 0.75 is still short of the length; the next frame reaches 1.0, and that ends
    // the playback.
    EXPECT_TRUE(src->IsPlaying());
    EXPECT_FLOAT_EQ(src->Time(), 0.75f);
    Frames(1, 0.25f);
    EXPECT_FALSE(src->IsPlaying());  // the clip's length has now been played
    src->Pause();                    // nothing: not playing
    EXPECT_FALSE(src->IsPaused());
}

// ---- video ----

TEST_F(MediaTest, VideoEventsComeInOrderAndTheStallSwitchFreezesTime) {
    // The setting is static, shared by the players rather than held by one, so each video test
    // sets the value it needs before it calls Play.
    VideoPlayer::SetPrepareFrames(2);
    auto clip = std::make_shared<VideoClip>();
    clip->length = 1;
    clip->frameRate = 4;  // a frame every 0.25 s
    auto* v = GameObject::Create("screen")->AddComponent<VideoPlayer>();
    v->playOnAwake = false;
    v->clip = clip;
    // The frameReady handler below depends on this switch as well as on its subscription.
    v->sendFrameReadyEvents = true;
    v->prepareCompleted.Add([this](VideoPlayer&) { trace.push_back("prepared"); });
    v->started.Add([this](VideoPlayer&) { trace.push_back("started"); });
    v->frameReady.Add([this](VideoPlayer&, long f) { trace.push_back("frame " + std::to_string(f)); });
    v->loopPointReached.Add([this](VideoPlayer&) { trace.push_back("end"); });
    v->errorReceived.Add([this](VideoPlayer&, const std::string& e) { trace.push_back("error " + e); });
    // Play on an unprepared player begins the preparation itself and starts once that is done, so
    // the test needs no call to Prepare.
    v->Play();
    Frames(1);
    EXPECT_FALSE(v->IsPrepared());
    Frames(1);  // the second frame after Prepare
    // Both events come in the same frame, and that frame does not advance the time: no "frame 0"
    // has been reported yet.
    EXPECT_EQ(trace, (Trace{"prepared", "started"}));
    EXPECT_TRUE(v->IsPlaying());
    // Frame numbers are time × 4 rounded down: 0.125 gives 0, 0.25 gives 1, 0.375 gives 1 again.
    // An event is sent only when the number changes, so these three engine frames report two video
    // frames.
    Frames(3);  // 0.125 s a frame: time 0.375
    EXPECT_DOUBLE_EQ(v->Time(), 0.375);
    v->SetStalled(true);
    Frames(3);
    EXPECT_DOUBLE_EQ(v->Time(), 0.375);
    // A stall is not a pause: the player still counts as playing while its time stands still, so
    // code that waits for the end must not rely on IsPlaying alone.
    EXPECT_TRUE(v->IsPlaying());
    v->SetStalled(false);
    Frames(5);  // 0.5 … 1.0: the end
    // 0.5 and 0.75 bring frames 2 and 3. Time 1.0 would be frame 4, past the last of the four, so
    // it reports the end instead.
    EXPECT_EQ(trace, (Trace{"prepared", "started", "frame 0", "frame 1", "frame 2", "frame 3", "end"}));
    EXPECT_FALSE(v->IsPlaying());
    EXPECT_EQ(v->FrameCount(), 4u);
}

TEST_F(MediaTest, AVideoWithoutASourceReportsAnErrorAndALoopingOneGoesRound) {
    auto* bad = GameObject::Create("bad")->AddComponent<VideoPlayer>();
    std::string error;
    // The handler has to be added before the first frame, because the failing prepare runs during
    // the frames below.
    bad->errorReceived.Add([&](VideoPlayer&, const std::string& e) { error = e; });
    Frames(2);  // plays on awake: the prepare fails
    EXPECT_NE(error.find("no clip and no URL"), std::string::npos) << error;
    EXPECT_FALSE(bad->IsPrepared());
    EXPECT_FALSE(bad->IsPlaying());

    // With no frames to wait, preparation and start both happen inside Play, so IsPlaying holds
    // right after the call.
    VideoPlayer::SetPrepareFrames(0);
    VideoPlayer::RegisterUrl("file:///videos/intro.mp4", 0.5, 10);
    auto* loop = GameObject::Create("loop")->AddComponent<VideoPlayer>();
    loop->playOnAwake = false;
    loop->url = "file:///videos/intro.mp4";
    loop->isLooping = true;
    // At double speed a frame of 0.125 s moves the video by 0.25, so two frames cover its half
    // second.
    loop->playbackSpeed = 2;
    int ends = 0;
    loop->loopPointReached.Add([&](VideoPlayer&) { ++ends; });
    loop->Play();  // prepared at once
    EXPECT_TRUE(loop->IsPlaying());
    Frames(1, 0.125f);  // 0.25
    Frames(1, 0.125f);  // 0.5: round to 0
    // The event fires on a looping player too, once for the pass, although playback goes on.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_DOUBLE_EQ(loop->Time(), 0);
    loop->Pause();
    // Stepping works while paused and moves exactly one video frame on, from 0 to 1.
    loop->StepForward();
    EXPECT_EQ(loop->Frame(), 1);
    loop->SetDirectAudioVolume(0, 3);
    // A volume of 3 is clamped to the top of the range, 1.
    EXPECT_FLOAT_EQ(loop->GetDirectAudioVolume(0), 1);
}

// ---- bodies and triggers ----

class Steps final : public Behaviour {
public:
    // Static, so that a Listener on another object can stamp its events with the step number. The
    // value outlives a test, so a test that relies on it must zero it first.
    static inline int count = 0;

protected:
    void FixedUpdate() override { ++count; }
};

class Listener final : public Behaviour, public TriggerReceiver {
public:
    Trace* trace = nullptr;
    // The stamp is the number of FixedUpdate calls so far. The expected "@3" for the third step
    // shows that triggers are reported after that step's FixedUpdate.
    void OnTriggerEnter(Collider* o) override { trace->push_back(Name() + " enter " + o->Name() + " @" + std::to_string(Steps::count)); }
    // Stays are counted rather than traced, which leaves only the enter and the exit in the trace.
    void OnTriggerStay(Collider*) override { ++stays; }
    void OnTriggerExit(Collider* o) override { trace->push_back(Name() + " exit " + o->Name() + " @" + std::to_string(Steps::count)); }
    int stays = 0;
};

TEST_F(MediaTest, ABodyPassingThroughATriggerEntersAndExitsOnTheRightFixedSteps) {
    Steps::count = 0;
    GameObject::Create("clock")->AddComponent<Steps>();
    GameObject* gate = GameObject::Create("gate");
    auto* box = gate->AddComponent<BoxCollider>();  // 1 × 1 × 1 around the origin
    box->SetIsTrigger(true);
    auto* gateEars = gate->AddComponent<Listener>();
    gateEars->trace = &trace;
    GameObject* ball = GameObject::Create("ball");
    ball->GetTransform()->SetPosition({-1, 0, 0});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    // The centre is at -1 + 0.1k after step k: -0.7 at step 3 is the first position in reach of
    // the box, and 0.8 at step 18 the first beyond it.
    body->velocity = {5, 0, 0};  // 0.1 a fixed step of 0.02 s
    // Its bounds meet the box while its centre is within [-0.75, 0.75]: after steps 3 to 17.
    for (int i = 0; i < 30 && Steps::count < 25; ++i) Engine::RunFrame(0.02f);
    // The loop is capped at 30 frames so that it ends even if fixed steps fail to come. The checks
    // below use the count of steps, not of frames.
    ASSERT_GE(Steps::count, 25);
    EXPECT_EQ(trace, (Trace{"gate enter ball @3", "gate exit ball @18"}));
    // Enter takes step 3 and exit step 18, which leaves steps 4 to 17 for stay: 14 calls.
    EXPECT_EQ(gateEars->stays, 14);
    EXPECT_NEAR(ball->GetTransform()->Position().x, -1 + 0.1f * Steps::count, 1e-4f);
    // The exit must also remove the pair from the world's record, or a later contact could not
    // count as a new enter.
    EXPECT_EQ(PhysicsWorld::OverlapCount(), 0);
}

TEST_F(MediaTest, GravityPullsABodyAndAnInjectedTriggerReachesItsObject) {
    GameObject* rock = GameObject::Create("rock");
    auto* body = rock->AddComponent<Rigidbody>();
    // Each step changes the velocity first and then moves by the new velocity. The other order
    // would sum 0 to 4 instead of 1 to 5 and give -0.03924.
    Engine::RunFrame(0.1f);  // five steps of 0.02 s
    // v after k steps = -9.81 × 0.02 k; y = Σ v × 0.02 = -9.81 × 0.0004 × (1 + … + 5) = -0.05886
    EXPECT_NEAR(body->velocity.y, -0.981f, 1e-4f);
    EXPECT_NEAR(rock->GetTransform()->Position().y, -0.05886f, 1e-5f);
    auto* ears = rock->AddComponent<Listener>();
    ears->trace = &trace;
    auto* mine = rock->AddComponent<SphereCollider>();
    auto* other = GameObject::Create("wall")->AddComponent<BoxCollider>();
    // The call reaches the receivers at once, with no physics step and no real contact. Only the
    // rock has a Listener, hence a single entry.
    PhysicsWorld::InjectTrigger(TriggerPhase::Enter, mine, other);
    EXPECT_EQ(trace.size(), 1u);
    // Only the beginning is compared, because the text ends in the step count and this test
    // neither resets nor advances it.
    EXPECT_EQ(trace[0].rfind("rock enter wall", 0), 0u);
}

// ---- input, curves, noise, random ----

TEST_F(MediaTest, NamedAxesHoldWhatTestsSetUntilTheReset) {
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
    Input::SetAxis("Mouse X", 0.5f);
    Input::SetAxis("Mouse Y", -1);
    Frames(2);
    // Axis values are kept across frames, unlike a per-frame input delta: two frames later both
    // still read as set.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), -1);
    Engine::Reset();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
}

TEST(Curve, ValuesBetweenKeysMatchTheHermiteFormWorkedByHand) {
    // Keys (0, 0) leaving at slope 2 and (2, 4) arriving at slope 1. At t = 0.5, s = 0.25:
    // h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875;
    // v = 0.140625 × 2 × 2 + 0.15625 × 4 − 0.046875 × 2 × 1 = 1.09375.
    const AnimationCurve c({{2, 4, 1, 0}, {0, 0, 0, 2}});  // out of order: sorted
    // Times outside the keys take the nearest end's value: -1 gives 0 and 3 gives 4, with no
    // extrapolation along the slope.
    const struct { float t, v; } cases[] = {{-1, 0}, {0, 0}, {0.5f, 1.09375f}, {2, 4}, {3, 4}};
    for (const auto& k : cases) EXPECT_NEAR(c.Evaluate(k.t), k.v, 1e-6f) << k.t;
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1.0f, 1e-6f);
    EXPECT_NEAR(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s² − 2s³
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7);
    // An infinite slope makes the segment a step: the left key's value holds right up to the next
    // key.
    const AnimationCurve step({{0, 1, 0, INFINITY}, {1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}

TEST(Noise, IsDeterministicSmoothAndWithinZeroToOne) {
    // The extremes start the wrong way round, so the first sample replaces or meets both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 400; ++i) {
        const float x = i * 0.173f, y = i * 0.071f;
        const float v = PerlinNoise(x, y);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        EXPECT_EQ(v, PerlinNoise(x, y));
        EXPECT_LT(std::fabs(PerlinNoise(x + 0.001f, y) - v), 0.01f);  // no jumps
    }
    EXPECT_GE(lo, 0);
    EXPECT_LE(hi, 1);
    EXPECT_LT(lo, 0.4f);  // it spreads out from the middle
    EXPECT_GT(hi, 0.6f);
    // At whole-number coordinates gradient noise is zero, which the mapping to 0..1 turns into
    // exactly 0.5. Sampling only whole numbers would therefore give a constant.
    EXPECT_EQ(PerlinNoise(3, 7), 0.5f);
}

TEST(Random, ASeedGivesTheSameNumbersAndRangesHoldTheirBounds) {
    SeededRandom a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.Range(-2.0f, 3.0f);
        EXPECT_EQ(x, b.Range(-2.0f, 3.0f));
        // One differing draw in the hundred is enough; two seeds may agree on a single number by
        // chance.
        differs = differs || x != c.Range(-2.0f, 3.0f);
        EXPECT_GE(x, -2.0f);
        EXPECT_LT(x, 3.0f);
        // The integer form excludes its upper bound: 0 to 6 gives 0 to 5.
        const int k = a.Range(0, 6);
        // The result is dropped, but the draw is needed: it keeps b in step with a, or the
        // comparison in the next round would fail.
        b.Range(0, 6);
        EXPECT_TRUE(k >= 0 && k < 6);
    }
    EXPECT_TRUE(differs);
    // An empty range returns its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}

// ---- particles ----

TEST_F(MediaTest, ParticlesAreEmittedAtTheirRateMoveAndDie) {
    GameObject* go = GameObject::Create("sparks");
    go->GetTransform()->SetPosition({1, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();  // plays on awake
    ps->rateOverTime = 8;    // one each 0.125 s
    ps->startSpeed = 2;
    ps->startLifetime = 0.5f;
    ps->duration = 1;
    ps->loop = false;
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    // A particle is born at the emitter's position and does not move in its first frame.
    EXPECT_EQ(ps->GetParticles()[0].position, (Vector3{1, 0, 0}));
    Frames(1);  // the first moves 0.25 along z, a second is born
    ASSERT_EQ(ps->ParticleCount(), 2);
    EXPECT_NEAR(ps->GetParticles()[0].position.z, 0.25f, 1e-6f);
    Frames(4);  // the first has lived 0.5 s
    // Six frames have run, with a birth in each. Those of frames 1 and 2 reached 0.5 s in frames 5
    // and 6, which leaves four.
    EXPECT_EQ(ps->ParticleCount(), 4);
    ps->Pause();
    // A pause stops births and ageing alike; otherwise these three frames would change which
    // particles are left.
    Frames(3);
    EXPECT_EQ(ps->ParticleCount(), 4);
    EXPECT_TRUE(ps->IsPaused());
    ps->Play();
    Frames(2);  // one second in: the last particle of the run
    // Two more frames make eight, one second, the duration. Without looping, emission ends there
    // while living particles carry on.
    EXPECT_FALSE(ps->IsEmitting());
    Frames(4);
    // The last particle, born in frame 8, dies in frame 12. Only then does the system stop
    // playing.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
    ps->Simulate(0.45f);  // 8 a second for 0.45 s: three whole particles, none old enough to die
    // 8 × 0.45 = 3.6, and the fraction makes no particle. Simulate leaves the system paused, so
    // later frames do not move it on.
    EXPECT_EQ(ps->ParticleCount(), 3);
    EXPECT_TRUE(ps->IsPaused());
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();  // on from the simulation's pause
    Frames(1);
    ASSERT_EQ(ps->ParticleCount(), 1);
    ps->Stop();  // no longer playing; the live particle plays out
    EXPECT_FALSE(ps->IsPlaying());
    // Stopping has two stages: IsPlaying turns false at once, IsStopped turns true only when the
    // last particle is gone, four frames after its birth.
    EXPECT_FALSE(ps->IsStopped());
    Frames(3);
    EXPECT_EQ(ps->ParticleCount(), 1);
    Frames(1);
    EXPECT_TRUE(ps->IsStopped());
}

// ---- held loads ----

class Host final : public Behaviour {};

// The request and the name are taken by value, so the coroutine owns them while it is suspended.
// The trace is only pointed to and must outlive the routine.
Routine LoadThen(std::shared_ptr<AssetBundleRequest> req, std::string name, Trace* order) {
    co_await req;
    order->push_back(name + (req->asset() ? " loaded" : " missing"));
}

TEST_F(MediaTest, HeldLoadsReleasedInReverseOrderReachTheirCallbacksInThatOrder) {
    // The process id keeps test processes that run side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("qn_held_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    PackBundle pack;
    pack.name = "held";
    pack.assets = {PackAsset::Text("first", "1"), PackAsset::Text("second", "2"), PackAsset::Text("third", "3")};
    std::string error;
    ASSERT_TRUE(BundlePacker::WriteBundle(pack, dir.string(), error)) << error;
    AssetBundle* bundle = AssetBundle::LoadFromFile((dir / pack.FullName()).string());
    ASSERT_NE(bundle, nullptr);
    // The holds are in place before the loads begin. Names match without regard to case: "Second"
    // holds the asset "second", and "FIRST" releases "first" below.
    HeldLoads::Hold("first");
    HeldLoads::Hold("Second");
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    for (const char* n : {"first", "second", "third"})
        host->StartRoutine(LoadThen(bundle->LoadAssetAsync(n, ClassOf<TextAsset>()), n, &trace));
    EXPECT_EQ(HeldLoads::HeldCount(), 2);
    Frames(3);
    EXPECT_EQ(trace, (Trace{"third loaded"}));  // the unheld one, the frame after
    // Release returns how many loads it let go. The routine goes on in the next frame, so the
    // frame between the two releases fixes the order of the callbacks.
    EXPECT_EQ(HeldLoads::Release("second"), 1);
    Frames(1);
    EXPECT_EQ(HeldLoads::Release("FIRST"), 1);
    Frames(1);
    EXPECT_EQ(trace, (Trace{"third loaded", "second loaded", "first loaded"}));
    EXPECT_EQ(HeldLoads::HeldCount(), 0);
    // The bundle is unloaded before its file is removed from disk.
    bundle->Unload(true);
    fs::remove_all(dir);
}

}  // namespace
