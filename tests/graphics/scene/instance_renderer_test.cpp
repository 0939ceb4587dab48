// The instanced renderer: capacity, batches of at most 1023 drawn as they fill, the flush, both
// drawing modes (immediate draws and a command buffer run by a camera, both on the draw log), the
// hooks' order and the failure texts on a device without instancing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/scene/instance_renderer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/instanced_draw.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/system_info.h"
#include "platform/engine/transform.h"

namespace {

using EngineExtend::Graphic::CInstanceRenderer;
using engine::DrawEntry;

// Records the hooks as they run, with the batch size each upload sees.
class HookedRenderer final : public CInstanceRenderer {
public:
    // Public so the tests can read it and clear it between rounds; entries stand in the order the
    // hooks ran.
    std::vector<std::string> calls;

protected:
    bool OnInitialized() override {
        calls.push_back("init");
        return true;
    }
    void OnDestroyed() override { calls.push_back("destroyed"); }
    // Reads the size that is already stored, so a request for 5000 is recorded as "size 1023", the
    // clamped value.
    void OnBufferSizeChanged() override { calls.push_back("size " + std::to_string(m_iBufferSize)); }
    // Records the pointer as it stands during the upload, so the entry shows how many matrices
    // were waiting at that moment.
    void OnInstanceDataUpload() override { calls.push_back("upload " + std::to_string(m_iBufferPointer)); }
};

class InstanceRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        mesh = std::make_shared<engine::Mesh>();
        mesh->SetName("Tuft");
        // The draw log prints this name, so the expected lines below contain "Grass".
        material = std::make_shared<engine::Material>();
        material->SetName("Grass");
    }
    void TearDown() override {
        // The last test describes a device without instancing; left in place, that description
        // would make Initialize fail in whichever test ran next.
        engine::SystemInfo::Reset();
        engine::Engine::Reset();
        engine::Console::Reset();
    }
    // The instance counts of the immediate draws on the draw log.
    static std::vector<int> Draws() {
        // Both the kind and the name must match. Batches that a camera runs from a command buffer
        // are not counted here, which lets one test check the two drawing modes apart.
        std::vector<int> out;
        for (const DrawEntry& e : engine::DrawLog::Entries())
            if (e.kind == DrawEntry::Kind::CommandInstanced && e.name == engine::InstancedDraw::kLogName) out.push_back(e.instanceCount);
        return out;
    }
    // Counts console entries whose whole text equals `text`, of whatever severity; each comparison
    // adds 0 or 1.
    static int ErrorsWith(const std::string& text) {
        int n = 0;
        for (const auto& e : engine::Console::Entries()) n += e.text == text;
        return n;
    }
    // The translation lands in row 0, column 3, so reading (0, 3) of a stored matrix gives back
    // the instance's number.
    static engine::Matrix4x4 At(float x) { return engine::Matrix4x4::Translate({x, 0, 0}); }

    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
};

TEST_F(InstanceRendererTest, CapacityIsClampedAndZeroIsRefused) {
    HookedRenderer r;
    ASSERT_TRUE(r.Initialize());
    // Too large a size is cut to 1023 and still reported as success; only zero and negative sizes
    // return false.
    EXPECT_TRUE(r.SetBufferSize(5000));
    EXPECT_EQ(r.buffer_size(), 1023);
    EXPECT_EQ(r.matrixs().size(), 1023u);
    EXPECT_FALSE(r.SetBufferSize(0));
    EXPECT_FALSE(r.SetBufferSize(-3));
    // A refused size leaves the earlier capacity in place.
    EXPECT_EQ(r.buffer_size(), 1023);
    EXPECT_TRUE(r.SetBufferSize(7));
    EXPECT_EQ(r.matrixs().size(), 7u);
    // The two refused sizes add no entry: the size hook runs only for a change that was accepted.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"init", "size 1023", "size 7"}));
    // With 7 matrices the valid indices are 0 to 6, so this is the last slot.
    r.SetInstanceMatrix(6, At(6));
    r.SetInstanceMatrix(7, At(7));  // outside: ignored
    r.SetInstanceMatrix(-1, At(-1));
    EXPECT_FLOAT_EQ(r.matrixs()[6](0, 3), 6);
}

TEST_F(InstanceRendererTest, BatchesFillFlushAndLandOnTheDrawLog) {
    HookedRenderer r;
    ASSERT_TRUE(r.Initialize());
    r.set_mesh(mesh);
    r.set_material(material);
    // Nothing in the test switches instancing on, so the flag must be set by the time the material
    // has been assigned.
    EXPECT_TRUE(engine::InstancedDraw::InstancingEnabled(*material));
    r.set_receive_shadows(true);
    ASSERT_TRUE(r.SetBufferSize(1023));
    // A full batch is drawn by the send that fills it, so 1023 instances leave nothing for the
    // flush, and 1024 leave one. For 2500, two full batches take 2046 and the flush draws the
    // other 454.
    struct Row {
        int instances;
        std::vector<int> duringSends, atFlush;
    } rows[] = {{0, {}, {}}, {1, {}, {1}}, {1023, {1023}, {}}, {1024, {1023}, {1}}, {2500, {1023, 1023}, {454}}};
    for (const Row& row : rows) {
        engine::DrawLog::Clear();
        // Drops the "init" and "size" entries and the previous row's uploads, so the size of
        // `calls` equals this row's number of uploads.
        r.calls.clear();
        for (int i = 0; i < row.instances; ++i) ASSERT_TRUE(r.SendInstanceData(At(static_cast<float>(i))));
        EXPECT_EQ(Draws(), row.duringSends) << row.instances;
        // Flushing with nothing pending, as after 0 or 1023 instances, still succeeds and draws
        // nothing.
        EXPECT_TRUE(r.Flash());
        std::vector<int> all = row.duringSends;
        all.insert(all.end(), row.atFlush.begin(), row.atFlush.end());
        EXPECT_EQ(Draws(), all) << row.instances;
        EXPECT_EQ(r.buffer_pointer(), 0);
        EXPECT_EQ(r.calls.size(), all.size()) << "one upload a draw";
    }
    // The last batch of 2500 holds instances 2046..2499 in its first 454 matrices.
    EXPECT_FLOAT_EQ(r.matrixs()[0](0, 3), 2046);
    // Slot 453 is the last of the 454: 2046 + 453 = 2499. The flush only moves the pointer back to
    // 0; the matrices stay readable.
    EXPECT_FLOAT_EQ(r.matrixs()[453](0, 3), 2499);
    const DrawEntry& last = engine::DrawLog::Entries().back();
    EXPECT_EQ(last.GetMaterial(), material.get());
    // The draw came straight from the test and not during a camera's rendering, which is also why
    // the log line below starts with "-" in place of a camera name.
    EXPECT_FALSE(last.insideCamera);
    // Casting was never switched on here, while receiving was set before the first draw.
    EXPECT_FALSE(engine::InstancedDraw::LastCastShadows());
    EXPECT_TRUE(engine::InstancedDraw::LastReceiveShadows());
    EXPECT_EQ(last.block, r.material_property());
    EXPECT_EQ(engine::DrawLog::Lines().back(), "-: DrawMeshInstanced Grass x454");

    // Render draws the current count and keeps the pointer.
    engine::DrawLog::Clear();
    // The last flush left the pointer at 0, so these two sends fill slots 0 and 1.
    r.SendInstanceData(At(1));
    r.SendInstanceData(At(2));
    EXPECT_TRUE(r.Render());
    EXPECT_EQ(r.buffer_pointer(), 2);
    EXPECT_EQ(Draws(), (std::vector<int>{2}));
}

TEST_F(InstanceRendererTest, CommandBufferModeRecordsAndACameraRunsIt) {
    CInstanceRenderer r;
    ASSERT_TRUE(r.Initialize());
    r.set_mesh(mesh);
    r.set_material(material);
    // At this capacity the 250 instances sent below split into batches of 100, 100 and 50.
    ASSERT_TRUE(r.SetBufferSize(100));
    engine::GameObject* a = engine::GameObject::Create("CamA");
    auto* camA = a->AddComponent<engine::Camera>();
    engine::GameObject* b = engine::GameObject::Create("CamB");
    auto* camB = b->AddComponent<engine::Camera>();
    camB->SetDepth(1);

    r.ChangeToCommandBufferRander(camA);
    r.ChangeToCommandBufferRander(camB);  // moves: A no longer runs it
    r.ChangeToCommandBufferRander(camB);  // the same camera: attached once
    EXPECT_EQ(camA->CommandBufferCount(), 0);
    EXPECT_EQ(camB->GetCommandBuffers(CInstanceRenderer::kBufferEvent).size(), 1u);
    // Empties the recorded commands but leaves the buffer attached to CamB, which still runs it in
    // the frame below.
    r.ClearCommandBufferInfo();
    for (int i = 0; i < 250; ++i) r.SendInstanceData(At(static_cast<float>(i)));
    r.Flash();
    EXPECT_TRUE(Draws().empty()) << "nothing drawn at once";
    // Each batch became a command with its own matrices. The third holds only the 50 in use, not
    // the full capacity of 100, and its last one is instance 2 * 100 + 49 = 249.
    ASSERT_EQ(r.m_cb()->Commands().size(), 3u);
    EXPECT_EQ(r.m_cb()->Commands()[2].matrices.size(), 50u);
    EXPECT_FLOAT_EQ(r.m_cb()->Commands()[2].matrices[49](0, 3), 249);

    // Rendering the frame makes CamB run the attached buffer; until then the batches are only
    // recorded.
    engine::Engine::RunFrame(0.02f);
    std::vector<std::string> instanced;
    for (const std::string& line : engine::DrawLog::Lines())
        if (line.find("DrawMeshInstanced") != std::string::npos) instanced.push_back(line);
    EXPECT_EQ(instanced, (std::vector<std::string>{"CamB: DrawMeshInstanced Grass x100", "CamB: DrawMeshInstanced Grass x100",
                                                   "CamB: DrawMeshInstanced Grass x50"}));

    // Back to immediate drawing: detached and cleared.
    r.ChangeToGraphicRander();
    EXPECT_EQ(camB->CommandBufferCount(), 0);
    EXPECT_TRUE(r.m_cb()->Commands().empty());
    EXPECT_EQ(r.last_render_camera(), nullptr);
    r.SendInstanceData(At(0));
    r.Flash();
    // Only the new immediate draw counts; the three batches run by CamB are not part of the
    // result.
    EXPECT_EQ(Draws(), (std::vector<int>{1}));
}

TEST_F(InstanceRendererTest, WithoutInstancingOrCapacityEveryStepFailsWithItsText) {
    {
        CInstanceRenderer r;  // capacity never set
        ASSERT_TRUE(r.Initialize());
        EXPECT_FALSE(r.SendInstanceData(At(0)));
        EXPECT_FALSE(r.Flash());
        EXPECT_FALSE(r.Render());
    }
    // Must be set before r is initialised, because Initialize is the step expected to fail on such
    // a device.
    engine::SystemInfoValues v;
    v.supportsInstancing = false;
    engine::SystemInfo::Set(v);
    HookedRenderer r;
    EXPECT_FALSE(r.Initialize());
    EXPECT_TRUE(r.calls.empty()) << "OnInitialized not reached";
    EXPECT_FALSE(r.is_support());
    // Gives a capacity, so the failures that follow come from the missing instancing and not from
    // an empty buffer as in the block above.
    r.SetBufferSize(10);
    EXPECT_FALSE(r.SendInstanceData(At(0)));
    EXPECT_FALSE(r.Flash());
    EXPECT_FALSE(r.Render());
    EXPECT_EQ(ErrorsWith("System is not supported gpu instancing."), 1);
    // The console is not reset between the two renderers, so the counts cover both: two failed
    // sends, two failed flushes and two failed renders.
    EXPECT_EQ(ErrorsWith("CInstanceRenderer.CheckBuffer() failed."), 2);
    EXPECT_EQ(ErrorsWith("CInstanceRenderer.Flash() failed."), 2);
    EXPECT_EQ(ErrorsWith("CInstanceRenderer.Render() failed."), 2);
    EXPECT_TRUE(Draws().empty());
    r.Destroy();
    // Destroying runs the hook even though Initialize failed, and it also gives up the matrices.
    EXPECT_EQ(r.calls.back(), "destroyed");
    EXPECT_TRUE(r.matrixs().empty());
}

}  // namespace
