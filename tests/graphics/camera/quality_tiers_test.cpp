// The quality tiers: resolution from DPI and render scale, the per-level tables, the model and
// effect levels, post-processing and HDR, the templates, and the manager reached from a script.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "graphics/camera/graphics_manager.h"
#include "graphics/camera/graphics_quality_manager.h"
#include "graphics/camera/mirror_reflection.h"
#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/camera/post_processing/post_process_manager.h"
#include "graphics/scene/effect_level.h"
#include "graphics/scene/grass_renderer.h"
#include "launch/launcher.h"
#include "launch/lua_bindings.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/render_settings.h"
#include "platform/engine/renderer.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"
#include "platform/engine/time.h"
#include "platform/lua/lua_bind.h"

namespace {

using namespace FrameWork::Graphic;
using namespace PostProcessing;
using engine::QualitySettings;
using Q = EQualityLevel;

// Drives the quality manager through its static level setters, its resolution scaling and its
// templates, then reads the results back from global state: the screen, quality settings, shader
// LOD, effect, grass, mirror and water statics, and the post-processing manager. Most setters
// leave nothing to inspect but those globals, so the fixture resets them around each test. Tests
// about the screen get the manager through one helper that first fixes size and DPI. Tests about
// the main camera or its layer first build a graphics manager through another. The last test takes
// the same route from a Lua chunk.
class QualityTiersTest : public ::testing::Test {
protected:
    // The statics set here live as long as the process, and TearDown leaves most of them as the
    // test did, so a test's starting point comes from this method alone. A new test that changes
    // another static needs its start value added here.
    void SetUp() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        // Written after Engine::Reset, so a value set while the previous objects were torn down
        // does not carry into the test.
        GraphicsQualityManager::mApplicationIsQuitting = false;
        EffectLevel::S_IsHigh = true;
        GrassRendering::CGrassRenderer::IsRenderer = true;
        CMirrorReflection::m_TextureSize = 512;
        CMirrorReflection::IsMirror = true;
    }
    void TearDown() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
        GraphicsQualityManager::mApplicationIsQuitting = false;
    }
    // Size and DPI go in before Instance(), so a manager created by this call already finds them.
    // ResolutionLinesOnlyWithTheDebugFlag relies on that: it never calls UpdateCurrentResolution,
    // yet expects 2400 × 1080 as the default.
    static GraphicsQualityManager* Manager(int w, int h, float dpi) {
        engine::Screen::SetResolution(w, h);
        engine::Screen::SetDpi(dpi);
        return GraphicsQualityManager::Instance();
    }
    // Tests read MainCamera() and CPostProcessLayer() straight from the result, so the frame run
    // belongs to the setup: the manager gets its settings asset first and one update after it.
    static GraphicsManager* Director() {
        auto asset = std::make_shared<GraphicsSettingAsset>();
        asset->MainCamDesInfo = GCamGDesInfo::Main();
        GraphicsManager* m = GraphicsManager::CreateInstance();
        m->Setup(std::move(asset));
        engine::Engine::RunFrame(0.02f);
        return m;
    }
};

// At 420 DPI, High scales by 350 / 420 = 0.8333, giving 2000 × 900. At 300 DPI that ratio would
// exceed 1, so the level's cap of 0.85 applies and gives 2040 × 918; a DPI of 0 ends at the cap
// too. Middle comes to 0.68 and Low to about 0.595, and fractions are dropped: 734.4 becomes 734.
// UItra keeps the full size, None matches Low, and the unknown level 7 matches Middle.
TEST_F(QualityTiersTest, ResolutionFollowsDpiAndTheLevelsCap) {
    struct Case {
        float dpi;
        Q level;
        int w, h;
    };
    const Case cases[] = {
        {420, Q::High, 2000, 900}, {420, Q::Middle, 1632, 734}, {420, Q::Low, 1428, 642}, {420, Q::None, 1428, 642},
        {420, Q::UItra, 2400, 1080}, {300, Q::High, 2040, 918},  {0, Q::High, 2040, 918},   {420, static_cast<Q>(7), 1632, 734},
    };
    for (const Case& c : cases) {
        // The previous case left the screen scaled, so each one starts by putting it back to 2400
        // × 1080 before the default is taken again.
        GraphicsQualityManager* m = Manager(2400, 1080, c.dpi);
        ASSERT_NE(m, nullptr);
        m->UpdateCurrentResolution();
        m->SetResolutionLevel(c.level);
        EXPECT_EQ(engine::Screen::Width(), c.w) << c.dpi << " " << static_cast<int>(c.level);
        EXPECT_EQ(engine::Screen::Height(), c.h) << c.dpi << " " << static_cast<int>(c.level);
        EXPECT_EQ(engine::Screen::RefreshRate(), 30);
        EXPECT_TRUE(engine::Screen::FullScreen());
        // The default stays: a second call scales from 2400 × 1080 again.
        m->SetResolutionLevel(c.level);
        EXPECT_EQ(engine::Screen::Width(), c.w);
    }
}

TEST_F(QualityTiersTest, ResolutionLinesOnlyWithTheDebugFlag) {
    GraphicsQualityManager* m = Manager(2400, 1080, 420);
    m->SetResolutionLevel(Q::High);
    EXPECT_FALSE(engine::Console::Contains(engine::LogType::Log, "SetResolutionLevel========>level = High"));
    Launcher launcher;
    // Inst points at a local object, so it has to be cleared before the test returns; no ASSERT
    // may come between the two assignments, since it would leave early with the pointer still set.
    Launcher::Inst = &launcher;
    launcher.AppSetting_DEBUG = true;
    m->SetResolutionLevel(Q::High);
    Launcher::Inst = nullptr;
    std::vector<std::string> lines;
    // Collects the lines of both calls. Exact equality with one set of five therefore also proves
    // that the first call, made without the flag, logged none of them.
    for (const auto& e : engine::Console::Entries())
        if (e.text.rfind("SetResolutionLevel", 0) == 0) lines.push_back(e.text);
    const std::vector<std::string> want = {
        "SetResolutionLevel========>curDpi = 420", "SetResolutionLevel========>level = High",
        "SetResolutionLevel========>scale = 0.8333333", "SetResolutionLevel========>_defaultResolution.width = 2400",
        "SetResolutionLevel========>_defaultResolution.height = 1080"};
    EXPECT_EQ(lines, want);
}

// The row order matters: Low comes last, and the out-of-range loop after the table expects exactly
// Low's values to be still in place.
TEST_F(QualityTiersTest, TheTablesByLevel) {
    struct Row {
        Q level;
        int texture, lod, aa, aaCard, shadows, shadowRes;
        bool effect;
    };
    const Row rows[] = {
        {Q::None, 1, 210, 0, 0, 0, 0, false},  {Q::UItra, 0, 230, 2, 4, 2, 2, true}, {Q::High, 0, 230, 2, 4, 2, 2, true},
        {Q::Middle, 0, 230, 2, 2, 2, 1, true}, {Q::Low, 1, 210, 0, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        // Start from values no row has, so that each setting shows it was written.
        QualitySettings::masterTextureLimit = 5;
        engine::Shader::SetGlobalMaximumLOD(999);
        QualitySettings::antiAliasing = 8;
        QualitySettings::shadows = QualitySettings::ShadowQuality::HardOnly;
        QualitySettings::shadowResolution = QualitySettings::ShadowResolution::VeryHigh;
        // A bool has no third value to start from, so it starts as the opposite of what the row
        // expects.
        EffectLevel::S_IsHigh = !r.effect;
        GraphicsQualityManager::SetTextureLevel(r.level);
        GraphicsQualityManager::SetModelLevel(r.level);
        GraphicsQualityManager::SetAntiAliasingLevel(r.level);
        GraphicsQualityManager::SetShadowLevel(r.level);
        GraphicsQualityManager::SetEffectLevel(r.level);
        const int name = static_cast<int>(r.level);
        EXPECT_EQ(QualitySettings::masterTextureLimit, r.texture) << name;
        EXPECT_EQ(engine::Shader::GlobalMaximumLOD(), r.lod) << name;
        // The model level is read back as one of two values only: LOD 230 gives High and 210 gives
        // Low. UItra and Middle therefore come back as High, and None as Low.
        EXPECT_EQ(GraphicsQualityManager::GetModelLevel(), r.lod == 230 ? Q::High : Q::Low) << name;
        EXPECT_EQ(QualitySettings::antiAliasing, r.aa) << name;
        EXPECT_EQ(static_cast<int>(QualitySettings::shadows), r.shadows) << name;
        EXPECT_EQ(static_cast<int>(QualitySettings::shadowResolution), r.shadowRes) << name;
        EXPECT_EQ(EffectLevel::S_IsHigh, r.effect) << name;
        // Runs after the plain anti-aliasing check because both setters write the same field. For
        // High it goes from 2 to 4, while for Middle both tables hold 2.
        GraphicsQualityManager::SetAntiAliasingLevelByCard(r.level);
        EXPECT_EQ(QualitySettings::antiAliasing, r.aaCard) << name;
    }
    // Outside −1..3 nothing of the tables changes.
    for (int bad : {-2, 4, 100}) {
        GraphicsQualityManager::SetTextureLevel(static_cast<Q>(bad));
        GraphicsQualityManager::SetModelLevel(static_cast<Q>(bad));
        GraphicsQualityManager::SetAntiAliasingLevelByCard(static_cast<Q>(bad));
        GraphicsQualityManager::SetShadowLevel(static_cast<Q>(bad));
        GraphicsQualityManager::SetEffectLevel(static_cast<Q>(bad));
        EXPECT_EQ(QualitySettings::masterTextureLimit, 1);
        EXPECT_EQ(engine::Shader::GlobalMaximumLOD(), 210);
        EXPECT_EQ(QualitySettings::antiAliasing, 0);
        EXPECT_EQ(QualitySettings::shadows, QualitySettings::ShadowQuality::Disable);
        EXPECT_FALSE(EffectLevel::S_IsHigh);
    }
    GraphicsQualityManager::SetModelLevel(Q::Middle);
    EXPECT_EQ(GraphicsQualityManager::GetModelLevel(), Q::High);
    // GetLevel passes values from −1 to 3 through and turns others into 3, on both sides: −2
    // becomes 3, not the nearer −1.
    EXPECT_EQ(GraphicsQualityManager::GetLevel(5), 3);
    EXPECT_EQ(GraphicsQualityManager::GetLevel(-1), -1);
    EXPECT_EQ(GraphicsQualityManager::GetLevel(2), 2);
    EXPECT_EQ(GraphicsQualityManager::GetLevel(-2), 3);
}

// The anti-aliasing setters reach beyond QualitySettings: a level whose sample count is 0 turns
// MSAA off on the main camera, and one with samples turns it on again.
TEST_F(QualityTiersTest, AntiAliasingAndHdrReachTheMainCamera) {
    GraphicsManager* d = Director();
    engine::Camera* cam = d->MainCamera();
    ASSERT_NE(cam, nullptr);
    GraphicsQualityManager::SetAntiAliasingLevel(Q::Low);
    EXPECT_FALSE(cam->allowMSAA);
    GraphicsQualityManager::SetAntiAliasingLevelByCard(Q::Middle);
    EXPECT_TRUE(cam->allowMSAA);
    GraphicsQualityManager::SetHDREnable(false);
    EXPECT_FALSE(cam->allowHDR);
    GraphicsQualityManager::SetGrassEnable(false);
    EXPECT_FALSE(GrassRendering::CGrassRenderer::IsRenderer);
    GraphicsQualityManager::SetGameFPS(45);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 45);
}

// Two switches feed one mode: HDR decides bloom and the level decides the other effects. The layer
// goes off only when both are gone, so Low with HDR on still leaves eBloom, and Middle with HDR
// off gives eOther.
TEST_F(QualityTiersTest, PostProcessLevelKeepsTheLayerWhileBloomIsOn) {
    GraphicsManager* d = Director();
    CPostProcessLayer* main = d->CPostProcessLayer();
    ASSERT_NE(main, nullptr);
    auto& pp = CPostProcessManager::instance();
    // Starts at Low so that the later High can only come from SetPostProcessLevel.
    main->m_Quality = Quality::Low;
    GraphicsQualityManager::SetHDREnable(true);
    GraphicsQualityManager::SetPostProcessLevel(Q::High);
    EXPECT_TRUE(main->Enabled());
    EXPECT_EQ(pp.GetPostMode(), eAll);
    EXPECT_EQ(main->m_Quality, Quality::High);
    GraphicsQualityManager::SetPostProcessLevel(Q::Low);
    EXPECT_EQ(pp.GetPostMode(), eBloom);
    EXPECT_TRUE(main->Enabled()) << "bloom is still on";
    GraphicsQualityManager::SetHDREnable(false);
    EXPECT_EQ(pp.GetPostMode(), eNone);
    EXPECT_FALSE(main->Enabled());
    // An unknown level does not bring a disabled layer back.
    GraphicsQualityManager::SetPostProcessLevel(static_cast<Q>(9));
    EXPECT_FALSE(main->Enabled());
    GraphicsQualityManager::SetPostProcessLevel(Q::Middle);
    EXPECT_TRUE(main->Enabled());
    EXPECT_EQ(pp.GetPostMode(), eOther);
}

TEST_F(QualityTiersTest, PostProcessLevelWithoutAnyLayerWarnsAndChangesNothing) {
    GraphicsQualityManager::SetPostProcessLevel(Q::High);
    EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning, GraphicsQualityManager::kNoLayerWarning));
    EXPECT_FALSE(CPostProcessManager::Exists());
}

TEST_F(QualityTiersTest, TemplateLevelAppliesTheChosenTier) {
    GraphicsManager* d = Director();
    GraphicsQualityManager* m = Manager(2400, 1080, 420);
    m->UpdateCurrentResolution();
    // No template yet: nothing to apply.
    QualitySettings::masterTextureLimit = 5;
    // With no template stored, the sentinel 5 and the full width both survive the call.
    m->SetTemplateLevel(1);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 5);
    EXPECT_EQ(engine::Screen::Width(), 2400);

    LevelTemplate low;  // every setting Low, no grass, no HDR
    LevelTemplate high;
    high.Resolution = high.Model = high.Texture = high.Effect = high.Water = high.AntiAliasing = high.Shadow = high.PostProcess = Q::High;
    high.Grass = high.HDR = true;
    m->_lowLevel = low;
    m->_highLevel = high;
    m->SetTemplateLevel(7);  // any other value: the low template
    EXPECT_EQ(QualitySettings::masterTextureLimit, 1);
    EXPECT_FALSE(EffectLevel::S_IsHigh);
    EXPECT_EQ(engine::Screen::Width(), 1428);
    EXPECT_EQ(engine::Shader::GlobalMaximumLOD(), 210);
    EXPECT_FALSE(CMirrorReflection::IsMirror);
    EXPECT_EQ(CSimpleWater::LOD, 100);
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_EQ(QualitySettings::shadows, QualitySettings::ShadowQuality::Disable);
    EXPECT_FALSE(GrassRendering::CGrassRenderer::IsRenderer);
    EXPECT_FALSE(d->MainCamera()->allowHDR);
    // Off because the low template removes both reasons to keep it: the Low level drops the other
    // effects and the missing HDR drops bloom.
    EXPECT_FALSE(d->CPostProcessLayer()->Enabled());

    // A known tier without a template is skipped; it does not fall back to the low one as the
    // unknown 7 did.
    m->SetTemplateLevel(2);  // no middle template: nothing changes
    EXPECT_EQ(engine::Screen::Width(), 1428);
    m->SetTemplateLevel(1);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 0);
    EXPECT_TRUE(EffectLevel::S_IsHigh);
    // Scaled from the stored default, 2400 × 0.8333 = 2000. Scaling the current 1428 would give
    // 1190.
    EXPECT_EQ(engine::Screen::Width(), 2000);
    EXPECT_EQ(GraphicsQualityManager::GetModelLevel(), Q::High);
    EXPECT_TRUE(CMirrorReflection::IsMirror);
    EXPECT_EQ(CSimpleWater::LOD, 300);
    EXPECT_TRUE(CSimpleWater::IsCameraDepthEnable);
    // 2 is High's value in the plain table; the by-card table would give 4, so this tells which
    // setter a template uses.
    EXPECT_EQ(QualitySettings::antiAliasing, 2);
    EXPECT_EQ(QualitySettings::shadows, QualitySettings::ShadowQuality::All);
    EXPECT_TRUE(GrassRendering::CGrassRenderer::IsRenderer);
    EXPECT_TRUE(d->MainCamera()->allowHDR);
    EXPECT_TRUE(d->CPostProcessLayer()->Enabled());
    EXPECT_EQ(CPostProcessManager::instance().GetPostMode(), eAll);
}

TEST_F(QualityTiersTest, SimulatorFromTheProcessorType) {
    struct Case {
        const char* type;
        bool simulator;
    };
    // The match ignores case, as "X86" shows, and needs the whole "x86", as "x8" shows.
    for (const Case c : {Case{"x86_64", true}, Case{"X86", true}, Case{"ARM64", false}, Case{"", false}, Case{"x8", false}}) {
        engine::SystemInfo::Reset();
        engine::SystemInfoValues facts;
        facts.processorType = c.type;
        engine::SystemInfo::Set(facts);
        EXPECT_EQ(GraphicsQualityManager::IsSimulator(), c.simulator) << c.type;
    }
}

// The script raises DpiHigh to 360, and 360 / 420 = 0.857 exceeds the 0.85 cap. The default would
// give 2000, so a width of 2040 proves that the assignment reached the manager.
TEST_F(QualityTiersTest, AScriptAppliesATier) {
    RegisterFrameworkLua();
    lua::LuaEnv env;
    lua::bind::Install(env);
    engine::Screen::SetResolution(2400, 1080);
    engine::Screen::SetDpi(420);
    const char* chunk = R"(
        local m = GraphicsQualityManager.Instance
        m:UpdateCurrentResolution()
        m.DpiHigh = 360
        m:SetResolutionLevel(EQualityLevel.High)
        GraphicsQualityManager.SetTextureLevel(EQualityLevel.None)
        GraphicsQualityManager.SetModelLevel(2)
        return GraphicsQualityManager.GetModelLevel(), GraphicsQualityManager.GetLevel(5), m.RenderScaleHigh
    )";
    ASSERT_EQ(luaL_dostring(env.L(), chunk), LUA_OK) << lua_tostring(env.L(), -1);
    // The chunk's three results lie on the stack in order, the first at −3. It is 1, High,
    // although the script set level 2, because the model level reads back as High or Low only.
    EXPECT_EQ(lua_tointeger(env.L(), -3), 1);
    EXPECT_EQ(lua_tointeger(env.L(), -2), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(env.L(), -1)), 0.85f);
    // 360 / 420 caps at 0.85: 2040 × 918.
    EXPECT_EQ(engine::Screen::Width(), 2040);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 1);
}

}  // namespace
