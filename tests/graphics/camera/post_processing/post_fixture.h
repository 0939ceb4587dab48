// The post-processing tests' frame: a fresh engine and manager, a 1920 x 1080 screen, a camera
// with a layer (rendering into a target texture unless asked otherwise), and readers of the
// recorded commands and of the draw log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/camera/post_processing/post_process_layer.h"
#include "graphics/camera/post_processing/post_process_manager.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/render_phase.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"
#include "platform/engine/system_info.h"

namespace post_test {

using namespace PostProcessing;

class PostFixture : public ::testing::Test {
public:
    void SetUp() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
        engine::Console::SetEcho(false);
        engine::SystemInfo::Reset();
        engine::Screen::SetResolution(1920, 1080);
    }
    void TearDown() override {
        engine::Engine::Reset();
        CPostProcessManager::Destroy();
        engine::Console::Reset();
        engine::SystemInfo::Reset();
    }

    // A camera object "Cam" with a 1920 x 1080 target texture and a layer at `quality`.
    CPostProcessLayer* CameraWithLayer(Quality quality = Quality::High, bool target = true) {
        engine::GameObject* go = engine::GameObject::Create("Cam");
        camera_ = go->AddComponent<engine::Camera>();
        if (target) {
            target_ = std::make_shared<engine::RenderTexture>(1920, 1080, 24);
            target_->SetName("target");
            camera_->targetTexture = target_;
        }
        auto* layer = go->AddComponent<CPostProcessLayer>();
        layer->m_Quality = quality;
        return layer;
    }

    template <class T>
    T* Effect(const std::string& name, int priority = 0, Mode mode = Mode::Overlap) {
        T* e = engine::GameObject::Create(name)->AddComponent<T>();
        e->set_priority(priority);
        e->set_mode(mode);
        return e;
    }

    static void Frame(float delta = 1.0f / 30) { engine::Engine::RunFrame(delta); }

    // Names of the objects of this frame's effects, in order.
    static std::vector<std::string> FactNames() {
        std::vector<std::string> out;
        for (APostProcessing* e : CPostProcessManager::instance().post_processings_fact()) out.push_back(e->GetGameObject()->Name());
        return out;
    }

    // The draw log's command-buffer runs by name, in order.
    static std::vector<std::string> RunNames() {
        std::vector<std::string> out;
        for (const engine::DrawEntry& e : engine::DrawLog::Entries())
            if (e.kind == engine::DrawEntry::Kind::CommandBuffer) out.push_back(e.name);
        return out;
    }

    engine::Camera* camera_ = nullptr;
    std::shared_ptr<engine::RenderTexture> target_;
};

// A recorded command list as lines: temporaries, targets, draws, blits, textures and samples
// (values are checked one by one). Textures: the temporary's name, "src"/"dst" for the context's
// textures, "screen", "active".
inline std::vector<std::string> Trace(const engine::CommandBuffer& buffer, const CPostProcessRenderContext& ctx) {
    using Op = engine::CommandBuffer::Op;
    auto target = [&](const engine::RenderTargetIdentifier& t) -> std::string {
        using K = engine::RenderTargetIdentifier::Kind;
        switch (t.kind) {
            case K::TemporaryId: return engine::ShaderProperty::NameOf(t.id);
            case K::CurrentActive: return "active";
            case K::CameraTarget: return "screen";
            case K::Texture:
                if (!t.texture) return "screen";
                if (t.texture == ctx.m_rtSource) return "src";
                if (t.texture == ctx.m_rtDestination) return "dst";
                return "texture";
        }
        return "?";
    };
    std::vector<std::string> out;
    for (const auto& c : buffer.Commands()) {
        switch (c.op) {
            case Op::BeginSample: out.push_back("begin " + c.name); break;
            case Op::EndSample: out.push_back("end " + c.name); break;
            case Op::GetTemporaryRT:
                out.push_back("get " + c.name + " " + std::to_string(c.width) + "x" + std::to_string(c.height) +
                              (c.filter == engine::FilterMode::Bilinear ? " bilinear" : " point") + " depth " + std::to_string(c.depth) +
                              " format " + std::to_string(static_cast<int>(c.format)));
                break;
            case Op::ReleaseTemporaryRT: out.push_back("release " + c.name); break;
            case Op::SetRenderTarget: out.push_back("target " + target(c.dest)); break;
            case Op::DrawMesh: out.push_back("quad pass " + std::to_string(c.pass)); break;
            case Op::Blit:
                out.push_back("blit " + target(c.source) + " -> " + target(c.dest) +
                              (c.material ? " pass " + std::to_string(c.pass) : std::string(" copy")));
                break;
            case Op::SetGlobalTexture:
                out.push_back("tex " + c.name + " = " + (c.asset ? "asset " + c.asset->Name() : target(c.source)));
                break;
            default: break;
        }
    }
    return out;
}

// The `n`-th (from 0) recorded value command of that op and property.
inline const engine::CommandBuffer::Command* Value(const engine::CommandBuffer& buffer, engine::CommandBuffer::Op op,
                                                   const std::string& name, int n = 0) {
    for (const auto& c : buffer.Commands())
        if (c.op == op && c.name == name && n-- == 0) return &c;
    return nullptr;
}

inline void ExpectVector(const engine::Vector4& v, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

}  // namespace post_test
