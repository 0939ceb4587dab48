// Each effect's recorded render at 1920 x 1080: temporaries, passes, targets and values, with the
// values worked out by hand in single precision.
#include "graphics/camera/post_processing/bloom.h"
#include "graphics/camera/post_processing/depth_of_field.h"
#include "graphics/camera/post_processing/screen_effects.h"
#include "graphics/camera/post_processing/sun_shafts.h"
#include "platform/engine/curve.h"
#include "platform/engine/font.h"
#include "platform/engine/time.h"
#include "post_fixture.h"

namespace post_test {
namespace {

using Op = engine::CommandBuffer::Op;
using engine::RenderTextureFormat;

// The fixture plays the part of the chain for a single effect. It hands the effect a context with
// a camera, a source and a destination, records one render and leaves the commands unexecuted.
// Most checks therefore read the recorded list. Checks on shader globals, the draw log or
// temporaries in use need ImmediateExecuteCommandBuffer or Frame first.
class EffectsTest : public PostFixture {
protected:
    // The base fixture comes first, and camera_ is read only after CameraWithLayer. The source
    // gets an HDR format while the destination keeps the one it is built with, so a test that
    // cares about the source's format sets src_->format before recording.
    void SetUp() override {
        PostFixture::SetUp();
        CameraWithLayer();
        src_ = std::make_shared<engine::RenderTexture>(1920, 1080, 0);
        src_->format = RenderTextureFormat::DefaultHDR;
        dst_ = std::make_shared<engine::RenderTexture>(1920, 1080, 0);
        ctx_.m_CurrentCamera = camera_;
        ctx_.m_rtSource = src_;
        ctx_.m_rtDestination = dst_;
    }
    // Records one render of `e` at `q` (the command buffer is left for the test to read).
    void Record(APostProcessing& e, Quality q) {
        // Clearing first keeps a trace to one render. Several tests record the same effect
        // repeatedly, and without this the earlier commands would stay in front and shift the
        // counted positions and occurrence indices.
        e.command()->Clear();
        e.CheckParameter(ctx_);
        if (q == Quality::High) e.OnRenderLevelHigh(ctx_);
        if (q == Quality::Medium) e.OnRenderLevelMedium(ctx_);
        if (q == Quality::Low) e.OnRenderLevelLow(ctx_);
    }
    // The qualified name is needed: inside the class, plain Trace finds this one-argument member,
    // which hides the namespace function that takes the buffer and the context.
    std::vector<std::string> Trace(const APostProcessing& e) const { return post_test::Trace(*e.command(), ctx_); }
    std::shared_ptr<engine::RenderTexture> src_, dst_;
    CPostProcessRenderContext ctx_;
};

// Builds the trace line expected for a temporary texture. Filter and depth are fixed text, so a
// temporary taken with another filter or a depth buffer fails the comparison.
std::string Get(const std::string& name, int w, int h, RenderTextureFormat f) {
    return "get " + name + " " + std::to_string(w) + "x" + std::to_string(h) + " bilinear depth 0 format " +
           std::to_string(static_cast<int>(f));
}

TEST_F(EffectsTest, BloomAtEachQuality) {
    auto* bloom = Effect<CBloom>("bloom");
    const auto f = RenderTextureFormat::RGB111110Float;  // the camera allows HDR, the device has it
    // High: levels 0..3, merge pass 2.
    Record(*bloom, Quality::High);
    // Level i is the source shifted right by i + 1, so odd sizes lose their fraction: level 3 is
    // 1920 / 16 = 120 by 1080 / 16 = 67.5, taken as 67. Each level has a pair of textures because
    // a blur pass cannot read the texture it writes.
    std::vector<std::string> high = {
        Get("_rtTemp0_0", 960, 540, f), Get("_rtTemp0_1", 960, 540, f), Get("_rtTemp1_0", 480, 270, f),
        Get("_rtTemp1_1", 480, 270, f), Get("_rtTemp2_0", 240, 135, f), Get("_rtTemp2_1", 240, 135, f),
        Get("_rtTemp3_0", 120, 67, f),  Get("_rtTemp3_1", 120, 67, f),
        "begin downsampling get bright", "target _rtTemp0_0", "tex _MainTex = src", "target _rtTemp0_0", "quad pass 0",
        "end downsampling get bright", "begin gauss blur"};
    // What the first blur pass of each level reads. Level 0 blurs the bright image already in its
    // own _0 texture; each later level starts from the finished _0 of the level above, so the
    // order of the levels matters.
    const char* inputs[] = {"_rtTemp0_0", "_rtTemp0_0", "_rtTemp1_0", "_rtTemp2_0"};
    // Each level goes input to _1, then _1 back to _0. The result thus ends in _0, the half of the
    // pair that the next level and the merge read.
    for (int i = 0; i < 4; ++i) {
        const std::string l = "_rtTemp" + std::to_string(i);
        // The literal is wrapped in std::string because a braced list in a range-for must have
        // elements of one type for the list type to be deduced.
        for (const std::string& s : {"tex _MainTex = " + std::string(inputs[i]), "target " + l + "_1", std::string("quad pass 1"),
                                     "tex _MainTex = " + l + "_1", "target " + l + "_0", std::string("quad pass 1")})
            high.push_back(s);
    }
    // The merge binds the source and the four _0 textures together and draws once into the
    // destination. The releases come after it, in the order in which the textures were taken.
    for (const char* s : {"end gauss blur", "begin merge", "tex _MainTex = src", "tex _rtTemp0_0 = _rtTemp0_0", "tex _rtTemp1_0 = _rtTemp1_0",
                          "tex _rtTemp2_0 = _rtTemp2_0", "tex _rtTemp3_0 = _rtTemp3_0", "target dst", "quad pass 2", "end merge",
                          "release _rtTemp0_0", "release _rtTemp0_1", "release _rtTemp1_0", "release _rtTemp1_1", "release _rtTemp2_0",
                          "release _rtTemp2_1", "release _rtTemp3_0", "release _rtTemp3_1"})
        high.push_back(s);
    EXPECT_EQ(Trace(*bloom), high);
    const auto& cmd = *bloom->command();
    EXPECT_FLOAT_EQ(Value(cmd, Op::SetGlobalFloat, "_Threshold")->value, 1.19000006f);  // HDR: 0.99 + 0.2
    EXPECT_FLOAT_EQ(Value(cmd, Op::SetGlobalFloat, "_Saturation")->value, 1);
    // x is the scatter 0.7 mapped into 0.05..0.95: 0.05 + 0.9 x 0.7 = 0.68. z is the threshold
    // setting itself, without the 0.2 added for _Threshold, and w is half of it: 0.99 / 2 = 0.495.
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Params")->vector, 0.680000007f, 9, 0.99f, 0.495000005f);
    EXPECT_FLOAT_EQ(Value(cmd, Op::SetGlobalFloat, "_Intensity")->value, 0.0550000034f);
    // Level 0: t = 0.5 / 960; vertical 6 t, horizontal 6 t / (1920 / 1080) in floating point.
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Offsets", 0)->vector, 0, 0.00312500028f, 0, 0);
    // The last argument of Value picks the occurrence. There are two _Offsets per level, vertical
    // then horizontal, so 0 and 1 belong to level 0, and 3 is the horizontal one of level 1.
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Offsets", 1)->vector, 0.00175781269f, 0, 0, 0);
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Offsets", 3)->vector, 0.00351562537f, 0, 0, 0);  // level 1: 6 (0.5 / 480) / 1.7777778
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_BlendFactor")->vector, 1, 1, 1, 1);
    EXPECT_EQ(Value(cmd, Op::SetGlobalColor, "_Color")->color, (engine::Color{1, 1, 1, 1}));

    // Executed: the eight level textures are taken and given back.
    bloom->ImmediateExecuteCommandBuffer();
    EXPECT_EQ(engine::RenderTexture::TemporaryInUse(), 0);
    // Recording only lists the value; the global is readable here because the buffer has been run.
    EXPECT_FLOAT_EQ(engine::ShaderGlobals::GetGlobalFloat("_Intensity"), 0.0550000034f);

    // Medium: levels 1..3 and pass 3, no saturation; low: levels 2..3 and pass 4.
    struct Q {
        Quality q;
        // first is the largest level used, so 4 - first levels remain; pass is the merge pass.
        int first, pass;
    };
    for (const Q& row : {Q{Quality::Medium, 1, 3}, Q{Quality::Low, 2, 4}}) {
        Record(*bloom, row.q);
        const auto t = Trace(*bloom);
        int gets = 0, releases = 0;
        for (const auto& line : t) {
            // rfind with position 0 matches only at the start of the line, and the bool adds 0 or
            // 1 to the count.
            gets += line.rfind("get ", 0) == 0;
            releases += line.rfind("release ", 0) == 0;
        }
        // Two textures per level: medium takes 2 x 3 = 6 and low 2 x 2 = 4.
        EXPECT_EQ(gets, 2 * (4 - row.first));
        EXPECT_EQ(releases, gets);
        // The skipped levels do not change the size of the others: medium starts at 1920 >> 2 =
        // 480 by 270, low at 1920 >> 3 = 240 by 135.
        EXPECT_EQ(t.front(), Get("_rtTemp" + std::to_string(row.first) + "_0", 1920 >> (row.first + 1), 1080 >> (row.first + 1), f));
        // Counted from the end: the releases, then "end merge", then the merge draw. For medium
        // that is 6 + 2 = 8 places back. A command added after the merge would move this index.
        EXPECT_EQ(t[t.size() - 2 * (4 - row.first) - 2], "quad pass " + std::to_string(row.pass));
        // Value gives nullptr when the buffer holds no such command, so this checks that the
        // saturation is not sent at all, rather than sent as some neutral number.
        EXPECT_EQ(Value(*bloom->command(), Op::SetGlobalFloat, "_Saturation"), nullptr);
        EXPECT_EQ(std::count(t.begin(), t.end(), "target _rtTemp0_0"), 0);
    }
}

TEST_F(EffectsTest, BloomThresholdPathsAndClamps) {
    auto* bloom = Effect<CBloom>("bloom");
    camera_->allowHDR = false;  // LDR: the source's format even on a device with every format
    src_->format = RenderTextureFormat::ARGB32;
    Record(*bloom, Quality::High);
    EXPECT_FLOAT_EQ(Value(*bloom->command(), Op::SetGlobalFloat, "_Threshold")->value, 1);  // 0.99 + 0.4 clamped
    EXPECT_EQ(Value(*bloom->command(), Op::GetTemporaryRT, "_rtTemp0_0")->format, RenderTextureFormat::ARGB32);

    // The medium clamp stays in the setting; high and low leave it.
    bloom->_Threshold = 1.5f;
    // High and low have to be recorded before medium. Medium writes the clamped 1 back into
    // _Threshold, after which 1.5 could no longer be seen to survive the other two.
    Record(*bloom, Quality::High);
    Record(*bloom, Quality::Low);
    EXPECT_FLOAT_EQ(bloom->_Threshold, 1.5f);
    Record(*bloom, Quality::Medium);
    EXPECT_FLOAT_EQ(bloom->_Threshold, 1);
    // These are the values of the medium render just recorded: the clamped threshold 1 and its
    // half.
    ExpectVector(Value(*bloom->command(), Op::SetGlobalVector, "_Params")->vector, 0.680000007f, 9, 1, 0.5f);

    struct S {
        float scatter, x;
    };
    // The scatter is limited to 0..1 before it is mapped: -1 counts as 0 and gives 0.05, 2 counts
    // as 1 and gives 0.95, while 0.7 lies inside and gives 0.68.
    for (const S& s : {S{-1, 0.05f}, S{2, 0.949999988f}, S{0.7f, 0.680000007f}}) {
        bloom->scatter = s.scatter;
        Record(*bloom, Quality::Low);
        EXPECT_FLOAT_EQ(Value(*bloom->command(), Op::SetGlobalVector, "_Params")->vector.x, s.x) << s.scatter;
    }
}

// One format is missing per row, and any of the three is enough to turn HDR off for both effects.
TEST_F(EffectsTest, MissingHdrFormatsWarnAndTurnTheHdrPathOff) {
    struct Row {
        RenderTextureFormat missing;
        const char* warning;
    };
    for (const Row& r : {Row{RenderTextureFormat::DefaultHDR, "Not Supported : RenderTextureFormat.DefaultHDR"},
                         Row{RenderTextureFormat::RGB111110Float, "Not Supported : RenderTextureFormat.RGB111110Float"},
                         Row{RenderTextureFormat::ARGBHalf, "Not Supported : RenderTextureFormat.ARGBHalf"}}) {
        // Starts from the current values and replaces just the list of unsupported formats, so a
        // row does not inherit the format missing in the row before. It is set before the effects
        // are created because the warning is expected straight after creation, before any render.
        engine::SystemInfoValues v = engine::SystemInfo::Values();
        v.unsupportedRenderTextureFormats = {static_cast<int>(r.missing)};
        engine::SystemInfo::Set(v);
        // Emptied so that a warning found below was logged within this row.
        engine::Console::Clear();
        auto* bloom = Effect<CBloom>("bloom");
        auto* blur = Effect<CDirectionBlur>("blur");
        EXPECT_TRUE(engine::Console::Contains(engine::LogType::Warning, r.warning));
        Record(*bloom, Quality::High);
        EXPECT_FALSE(bloom->m_bIsNeedHDR);
        // With the HDR path off, the temporary has the format SetUp gave the source instead of
        // RGB111110Float.
        EXPECT_EQ(Value(*bloom->command(), Op::GetTemporaryRT, "_rtTemp0_0")->format, RenderTextureFormat::DefaultHDR);
        Record(*blur, Quality::High);
        EXPECT_FALSE(blur->m_bIsNeedHDR);
        // Both effects go before the next row, which creates new ones under a different list of
        // missing formats.
        engine::Destroy(bloom->GetGameObject());
        engine::Destroy(blur->GetGameObject());
        Frame();
    }
}

TEST_F(EffectsTest, DirectionalBlur) {
    auto* blur = Effect<CDirectionBlur>("blur");
    blur->Direction = 90;
    // Chosen to differ from the expected temporary format, which shows that _rtTemp does not take
    // its format from the source here.
    src_->format = RenderTextureFormat::ARGBHalf;
    Record(*blur, Quality::High);
    EXPECT_EQ(Trace(*blur), (std::vector<std::string>{Get("_rtTemp", 480, 270, RenderTextureFormat::RGB111110Float), "begin downsampling",
                                                      "blit active -> _rtTemp copy", "end downsampling", "tex _rtTemp = _rtTemp",
                                                      "tex _MainTex = src", "blit src -> dst pass 1", "release _rtTemp"}));
    // This reference is read again after later renders. The blur parameters are set on the
    // material while recording, so they can be checked without running the buffer, and each Record
    // overwrites them.
    const engine::Material& m = *blur->m_Material;
    // angle = 0.5 x 3.14 = 1.57: sin(1.57) x 0.005 and cos(1.57) x 0.005, cos(1.57) is not 0.
    EXPECT_FLOAT_EQ(m.GetFloat("_PowerX"), 0.00499999849f);
    EXPECT_FLOAT_EQ(m.GetFloat("_PowerY"), 3.98137172e-06f);
    EXPECT_EQ(m.GetInt("_Iteration"), 10);
    EXPECT_EQ(blur->m_aTempRTLevel.iWidth, 480);
    Record(*blur, Quality::Medium);
    EXPECT_EQ(m.GetInt("_Iteration"), 5);
    Record(*blur, Quality::Low);
    // The sample count, 10, 5 or 3 by quality, is also left in the effect's own Iteration field.
    EXPECT_EQ(blur->Iteration, 3);
    // The copy reads what is active when the buffer runs: the layer's destination.
    engine::RenderTexture::SetActive(dst_);
    dst_->fill = {0.5f, 0, 0, 1};
    engine::DrawLog::Clear();
    blur->ImmediateExecuteCommandBuffer();
    // An assertion rather than an expectation: it ends the test before entry 1 is read from a log
    // that is too short.
    ASSERT_GE(engine::DrawLog::Entries().size(), 2u);
    EXPECT_EQ(engine::DrawLog::Entries()[1].sourceId, dst_->GetInstanceID());
    // The active target is static state that would outlast this test, while dst_ belongs to the
    // fixture.
    engine::RenderTexture::SetActive(nullptr);
}

TEST_F(EffectsTest, RadialBlurDegradesToACopyUntilItsCurveRises) {
    auto* radial = Effect<CRadialBlur>("radial");
    Record(*radial, Quality::High);  // no curve
    EXPECT_EQ(Trace(*radial), std::vector<std::string>{"blit src -> dst copy"});
    // The curve rises from 0 at time 0 to 2 at time 1, so inside that range its value is twice the
    // elapsed time.
    radial->PowerCurve = engine::AnimationCurve::Linear(0, 0, 1, 2);
    radial->SetEnabled(false);
    radial->SetEnabled(true);  // the time base restarts
    // No time has passed since enabling, so the curve gives 0 and the effect is still a plain
    // copy, although it now has a curve.
    Record(*radial, Quality::Medium);
    EXPECT_EQ(Trace(*radial), std::vector<std::string>{"blit src -> dst copy"});
    Frame(0.25f);
    Frame(0.25f);
    Record(*radial, Quality::Low);
    EXPECT_EQ(Trace(*radial), std::vector<std::string>{"blit src -> dst pass 0"});
    const engine::Material& m = *radial->m_Material;
    // The expected level is worked out from the effect's own ActiveTime, 2 x the time since it was
    // enabled, so the test need not assume the exact clock value after the two frames.
    EXPECT_NEAR(m.GetFloat("_Level"), 2 * (engine::Time::GameTime() - radial->ActiveTime), 1e-6);
    // Guards the line above, which would also hold if both sides were 0.
    EXPECT_GT(m.GetFloat("_Level"), 0);
    EXPECT_EQ(m.GetInt("_Quality"), 5);
    EXPECT_EQ(m.GetFloat("_CenterX"), 0);  // no centre point: the lower-left corner
    EXPECT_EQ(m.GetFloat("_CenterY"), 0);
    EXPECT_EQ(m.GetTexture("_MainTex"), src_.get());
    EXPECT_EQ(m.GetFloat("_PowerX"), 1);
    // A centre point in front of the camera: its screen position over the screen size.
    engine::GameObject* point = engine::GameObject::Create("centre");
    // Straight ahead on the camera's axis, so the projection lands in the middle of the screen,
    // 0.5 by 0.5.
    point->GetTransform()->SetPosition({0, 0, 10});
    radial->CenterPoint = engine::Ref<engine::Transform>(point->GetTransform());
    Record(*radial, Quality::High);
    EXPECT_FLOAT_EQ(m.GetFloat("_CenterX"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_CenterY"), 0.5f);
    EXPECT_EQ(m.GetInt("_Quality"), 20);
}

TEST_F(EffectsTest, ReducedResolutionSizes) {
    auto* res = Effect<CResolution>("res");
    res->DownSample = 0.5f;
    Record(*res, Quality::High);
    EXPECT_EQ(Trace(*res), (std::vector<std::string>{Get("_rtTemp", 960, 540, RenderTextureFormat::DefaultHDR), "blit src -> _rtTemp copy",
                                                     "blit _rtTemp -> dst copy", "release _rtTemp"}));
    // At factor 1 the temporary is still taken, now at full size; there is no shortcut to a single
    // copy.
    res->DownSample = 1;
    Record(*res, Quality::Low);
    EXPECT_EQ(Trace(*res).front(), Get("_rtTemp", 1920, 1080, RenderTextureFormat::DefaultHDR));
    // Both steps are plain copies, so no material is ever made.
    EXPECT_EQ(res->m_Material, nullptr);
}

TEST_F(EffectsTest, VignetteModes) {
    auto* v = Effect<CVignette>("v");
    v->m_Intensity = 0.5f;
    v->m_Rounded = true;
    Record(*v, Quality::High);
    EXPECT_EQ(Trace(*v), (std::vector<std::string>{"begin vignette", "blit src -> dst pass 0", "end vignette"}));
    const auto& cmd = *v->command();
    EXPECT_EQ(Value(cmd, Op::SetGlobalColor, "_Vignette_Color")->color, (engine::Color{0, 0, 0, 1}));
    EXPECT_EQ(Value(cmd, Op::SetGlobalFloat, "_Vignette_Mode")->value, 0);
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Vignette_Center")->vector, 0.5f, 0.5f, 0, 0);
    ExpectVector(Value(cmd, Op::SetGlobalVector, "_Vignette_Settings")->vector, 1.5f, 1, 1, 1);
    v->m_Mode = CVignette::VignetteMode::Masked;
    // Outside 0..1 on purpose: 1.5 must reach the shader as 1, and -2 further down as 0.
    v->m_Opacity = 1.5f;
    v->m_Mask = std::make_shared<engine::Texture2D>();
    v->m_Mask->SetName("mask");
    Record(*v, Quality::Low);
    EXPECT_EQ(Value(*v->command(), Op::SetGlobalFloat, "_Vignette_Mode")->value, 1);
    EXPECT_EQ(Value(*v->command(), Op::SetGlobalFloat, "_Vignette_Opacity")->value, 1);
    // Entry 0 is "begin vignette", so the mask is bound just before the blit.
    EXPECT_EQ(Trace(*v)[1], "tex _Vignette_Mask = asset mask");
    v->m_Opacity = -2;
    Record(*v, Quality::Low);
    EXPECT_EQ(Value(*v->command(), Op::SetGlobalFloat, "_Vignette_Opacity")->value, 0);
}

TEST_F(EffectsTest, ColourGradingDefaultsTakeTheWhiteTexture) {
    auto* g = Effect<CColorGrading>("grading");
    Record(*g, Quality::High);
    // No lookup texture was assigned; the render puts the default white one into the field itself,
    // not just into the command.
    ASSERT_EQ(g->LookupTexture, engine::DefaultWhiteTexture());
    const auto& cmd = *g->command();
    for (const char* name : {"_Saturation", "_Brightness", "_Contrast"}) EXPECT_EQ(Value(cmd, Op::SetGlobalFloat, name)->value, 1) << name;
    EXPECT_EQ(Value(cmd, Op::SetGlobalFloat, "_Hue")->value, 0);
    EXPECT_EQ(Value(cmd, Op::SetGlobalFloat, "_COLORS")->value, 4);
    EXPECT_EQ(Value(cmd, Op::SetGlobalTexture, "_ClutTex")->asset, engine::DefaultWhiteTexture());
    EXPECT_EQ(Value(cmd, Op::SetGlobalColor, "_TintColor")->color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(Trace(*g).back(), "end grading");
    g->ImmediateExecuteCommandBuffer();
    EXPECT_EQ(engine::ShaderGlobals::GetGlobalTextureObject("_ClutTex"), engine::DefaultWhiteTexture().get());
}

TEST_F(EffectsTest, SmallScreenEffectsValues) {
    auto* chroma = Effect<CChromaticAberration>("chroma");
    // This effect ignores the quality: all three renders must give the same values and the same
    // single blit.
    for (Quality q : {Quality::High, Quality::Medium, Quality::Low}) {
        Record(*chroma, q);
        EXPECT_EQ(chroma->m_Material->GetInt("_Quality"), 4);
        EXPECT_EQ(chroma->m_Material->GetFloat("_level"), 10);
        EXPECT_FLOAT_EQ(chroma->m_Material->GetFloat("_Intensity"), 0.1f);
        EXPECT_EQ(Trace(*chroma), std::vector<std::string>{"blit src -> dst pass 0"});
    }
    auto* gray = Effect<CGrayscale>("gray");
    gray->m_Blend = 0.25f;
    Record(*gray, Quality::Medium);
    // The trace has no "tex" line because the source is set directly on the material, which is
    // checked below. That happens at recording time, unlike a texture bound by a command.
    EXPECT_EQ(Trace(*gray), (std::vector<std::string>{"target dst", "quad pass 0"}));
    EXPECT_EQ(gray->m_Material->GetFloat("_fBlend"), 0.25f);
    EXPECT_EQ(gray->m_Material->GetTexture("_MainTex"), src_.get());

    // Rain: the two speeds go crossed, as the shader has always been fed.
    auto* rain = Effect<CRainEffect>("rain");
    // The two speeds must differ for the crossing to show: DropSpeed 2 arrives in _DotSpeed and
    // DotSpeed 3 in _DropSpeed.
    rain->DropSpeed = 2;
    rain->DotSpeed = 3;
    rain->RainIntensity = 0.5f;
    rain->DotOffsetClamp = 0.25f;
    rain->RainDotSmallTex = std::make_shared<engine::Texture2D>();
    Record(*rain, Quality::High);
    const engine::Material& m = *rain->m_Material;
    EXPECT_EQ(m.GetFloat("_DotSpeed"), 2);
    EXPECT_EQ(m.GetFloat("_DropSpeed"), 3);
    EXPECT_EQ(m.GetFloat("_RainIntensity"), 0.5f);
    EXPECT_EQ(m.GetFloat("_DotOffsetClamp"), 0.25f);
    EXPECT_EQ(m.GetTexture("_RainSmallDotTex"), rain->RainDotSmallTex.get());
    EXPECT_EQ(Trace(*rain), (std::vector<std::string>{"tex _MainTex = src", "blit src -> dst pass 0"}));
}

TEST_F(EffectsTest, DepthOfFieldDefaultsAndSizes) {
    auto* dof = Effect<CDepthOfField>("dof");
    struct Row {
        Quality q;
        int w, h;
        float step;
    };
    // The size is halved, quartered or divided by eight. The blur step does not follow it: high
    // and medium share 2 / 512 = 0.00390625, and low uses 3 / 512 = 0.005859375.
    for (const Row& r : {Row{Quality::High, 960, 540, 0.00390625f}, Row{Quality::Medium, 480, 270, 0.00390625f},
                         Row{Quality::Low, 240, 135, 0.005859375f}}) {
        Record(*dof, r.q);
        const auto f = RenderTextureFormat::DefaultHDR;
        // The blur goes from _rtTemp1 to _rtTemp2 and back, so the final pass finds the blurred
        // image in _rtTemp1 and the sharp one in _MainTex.
        EXPECT_EQ(Trace(*dof), (std::vector<std::string>{
                                   Get("_rtTemp1", r.w, r.h, f), Get("_rtTemp2", r.w, r.h, f), "begin downsampling",
                                   "tex _MainTex = src", "target _rtTemp1", "quad pass 0", "end downsampling", "begin blur",
                                   "tex _MainTex = _rtTemp1", "target _rtTemp2", "quad pass 1", "tex _MainTex = _rtTemp2",
                                   "target _rtTemp1", "quad pass 1", "end blur", "begin dof", "tex _MainTex = src",
                                   "tex _rtTemp1 = _rtTemp1", "target dst", "quad pass 2", "end dof", "release _rtTemp1",
                                   "release _rtTemp2"}));
        ExpectVector(Value(*dof->command(), Op::SetGlobalVector, "_Offsets", 0)->vector, 0, r.step, 0, 0);
        // The horizontal step is divided by the aspect ratio, so that it covers the same distance
        // on screen as the vertical one.
        ExpectVector(Value(*dof->command(), Op::SetGlobalVector, "_Offsets", 1)->vector, r.step / (1920.0f / 1080.0f), 0, 0, 0);
        ExpectVector(Value(*dof->command(), Op::SetGlobalVector, "_DepthOfFieldParams")->vector, -5, 5, 5, 5);
    }
    // High: 2 / 512 across, over the aspect 1920 / 1080 in floating point.
    Record(*dof, Quality::High);
    // Recorded again because the loop ended on low. The literal pins the result, 0.00390625 /
    // 1.7777778, without repeating the formula used in the loop.
    EXPECT_FLOAT_EQ(Value(*dof->command(), Op::SetGlobalVector, "_Offsets", 1)->vector.x, 0.00219726562f);
}

TEST_F(EffectsTest, DepthOfFieldByMaskWithdrawsItsDepthRequest) {
    auto* dof = Effect<CDepthOfField>("dof");
    auto* other = Effect<CSunShafts>("shafts");
    auto& m = CPostProcessManager::instance();
    // The ids stand in the order in which the effects were created, before any render.
    EXPECT_EQ(m.NeedCameraDepthIds(), (std::vector<int>{dof->GetInstanceID(), other->GetInstanceID()}));
    dof->m_Mask = std::make_shared<engine::Texture2D>();
    dof->m_Mask->SetName("focus");
    Record(*dof, Quality::High);
    // The mask is noticed during a render, and only this effect's id is withdrawn; the other
    // effect still needs the depth.
    EXPECT_EQ(m.NeedCameraDepthIds(), std::vector<int>{other->GetInstanceID()});
    const auto t = Trace(*dof);
    // Counted from the end: two releases, "end dof", the draw at 4, the target at 5 and the mask
    // at 6. With a mask the final draw uses pass 3 instead of 2.
    EXPECT_EQ(t[t.size() - 6], "tex _Mask = asset focus");
    EXPECT_EQ(t[t.size() - 4], "quad pass 3");
    dof->m_Mask.reset();
    Record(*dof, Quality::High);
    // Without the mask the id comes back at the end of the list, so the order is now reversed.
    EXPECT_EQ(m.NeedCameraDepthIds(), (std::vector<int>{other->GetInstanceID(), dof->GetInstanceID()}));
}

TEST_F(EffectsTest, SunShafts) {
    auto* s = Effect<CSunShafts>("shafts");
    // The default position is in pixels, the middle of 1920 x 1080; the shader receives it divided
    // by the screen size.
    EXPECT_EQ(s->screenPos, (engine::Vector3{960, 540, 0}));
    // Low comes last, so the trace and the material values checked after the loop belong to the
    // low render.
    for (auto [q, n] : {std::pair{Quality::High, 10}, std::pair{Quality::Medium, 5}, std::pair{Quality::Low, 2}}) {
        Record(*s, q);
        EXPECT_EQ(s->m_matCTyndall->GetInt("_Quality"), n);
    }
    const auto f = RenderTextureFormat::DefaultHDR;
    EXPECT_EQ(Trace(*s), (std::vector<std::string>{
                             Get("_LightMap", 480, 270, f), Get("_FirstSample", 480, 270, f), "begin samplingLightMap",
                             "tex _LightMap = _LightMap", "blit src -> _LightMap pass 0", "end samplingLightMap", "begin TwiceSampling",
                             "tex _LightMap = _LightMap", "blit active -> _FirstSample pass 1", "end TwiceSampling", "begin merge",
                             "tex _LightMap = _LightMap", "tex _FirstSample = _FirstSample", "tex _MainTex = src",
                             "blit src -> dst pass 2", "end merge", "release _LightMap", "release _FirstSample"}));
    const engine::Material& m = *s->m_matCTyndall;
    ExpectVector(m.GetVector("_MyLightPos"), 0.5f, 0.5f, 0, 0);  // no light object: the screen centre
    EXPECT_FLOAT_EQ(m.GetFloat("_LightIntensity"), 0.2f);
    EXPECT_EQ(m.GetColor("_Color"), (engine::Color{0.2f, 0.2f, 0.2f, 1}));
    // The second pass reads the light map, the target the first blit left active.
    engine::DrawLog::Clear();
    s->ImmediateExecuteCommandBuffer();
    std::vector<const engine::DrawEntry*> blits;
    // Keeps just the blits, so other logged draws cannot shift the indices. The pointers refer to
    // entries of the log and must be used before it changes.
    for (const auto& e : engine::DrawLog::Entries())
        if (e.kind == engine::DrawEntry::Kind::CommandBlit) blits.push_back(&e);
    ASSERT_EQ(blits.size(), 3u);
    EXPECT_EQ(blits[1]->sourceId, blits[0]->destinationId);
    EXPECT_NE(blits[1]->destinationId, blits[1]->sourceId);

    // Only LightGo: the first render keeps the old position, later ones follow the light.
    camera_->GetGameObject()->SetTag("MainCamera");
    engine::GameObject* light = engine::GameObject::Create("sun");
    light->GetTransform()->SetPosition({0, 0, 10});
    s->LightGo = engine::Ref<engine::GameObject>(light);
    // A position the light does not project to, so the old value and the followed one can be told
    // apart.
    s->screenPos = {100, 200, 0};
    Record(*s, Quality::High);
    ExpectVector(m.GetVector("_MyLightPos"), 100.0f / 1920, 200.0f / 1080, 0, 0);
    // The second render projects the light: on the axis it gives 0.5 by 0.5, and z holds its
    // distance in front of the camera, 10.
    Record(*s, Quality::High);
    ExpectVector(m.GetVector("_MyLightPos"), 0.5f, 0.5f, 0, 0);
    EXPECT_FLOAT_EQ(s->screenPos.z, 10);
    // Behind the camera: passed on as projected.
    light->GetTransform()->SetPosition({0, 0, -10});
    Record(*s, Quality::High);
    EXPECT_FLOAT_EQ(s->screenPos.z, -10);
}

// The chain on a camera every frame: a bloom at high quality leaves its merge on the draw log.
TEST_F(EffectsTest, ChainRunsEveryFrameOnTheCamera) {
    auto* bloom = Effect<CBloom>("bloom");
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        // -1 is no real pass, so a frame without a matching draw also fails the check on last.
        int meshes = 0, last = -1;
        for (const auto& e : engine::DrawLog::Entries())
            if (e.kind == engine::DrawEntry::Kind::CommandMesh && e.materialId == bloom->m_matBloom->GetInstanceID()) {
                ++meshes;
                last = e.pass;
                EXPECT_NE(e.sourceId, e.destinationId);
            }
        // One draw for the bright image, two for each of the four levels and one for the merge:
        // 10. The count is the same in all three frames, so the log must not carry draws over from
        // one frame to the next.
        EXPECT_EQ(meshes, 1 + 2 * 4 + 1);
        EXPECT_EQ(last, 2);
        // Checked inside the loop, so a texture that is not given back shows in the very frame
        // that took it.
        EXPECT_EQ(engine::RenderTexture::TemporaryInUse(), 0);
        EXPECT_TRUE(bloom->command()->Commands().empty());  // executed and cleared
    }
}

}  // namespace
}  // namespace post_test
