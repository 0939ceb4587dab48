// The rich-text path of VelText2: a text of N UTF-16 units with one tag pair per 100 units (links,
// bold and colour, each different; Chinese, emoji and Latin words, a line break every 80 units) parsed,
// links rewritten, laid out, meshed, letter-spaced (the tag filter) and boxed. Goals: 10,000 units
// under 1 ms, 100,000 under 10 ms (linear). Re-setting an equal text costs nothing (no rebuild).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/controls/vel_text2.h"

using namespace engine;

namespace {

// One tag pair every 100 units, each different (a link, bold, colour in turn), plain text between.
std::u16string MakeText(int units) {
    std::u16string s;
    int tag = 0;
    const std::u16string plain = u"plain words 中文字 \U0001F601 more text ";
    while (static_cast<int>(s.size()) < units) {
        const std::size_t start = s.size();
        const std::u16string n = std::u16string(1, static_cast<char16_t>(u'a' + tag % 26)) + std::u16string(1, static_cast<char16_t>(u'0' + tag / 26 % 10));
        switch (tag++ % 3) {
            case 0: s += u"<a href=item" + n + u">链接" + n + u"\U0001F600</a> "; break;
            case 1: s += u"<b>bold " + n + u" 粗体</b> "; break;
            default: s += u"<color=#ff88" + n + u">colour</color> "; break;
        }
        while (s.size() - start < 100) {
            s += plain;
            if ((s.size() / 80) != ((s.size() - plain.size()) / 80)) s += u'\n';
        }
        s.resize(start + 100);
    }
    s.resize(static_cast<std::size_t>(units));
    return s;
}

struct Scene {
    explicit Scene(int units, float spacing = 10) {
        Engine::Reset();
        Console::SetEcho(false);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Text");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta({1200, 1.0e7f});
        text = go->AddComponent<VelText2>();
        font = std::make_shared<Font>();
        text->SetFont(font);
        text->SetFontSize(20);
        text->SetSpacing(spacing);
        text->SetAlignment(TextAnchor::UpperCenter);
        text->SetText(MakeText(units));
    }
    ~Scene() { Engine::Reset(); }
    std::shared_ptr<Font> font;
    VelText2* text = nullptr;
    VertexHelper vh;
};

// Arguments: units, letter spacing on (1) or off (0: no tag filter or display text is needed).
void BM_VelText2Mesh(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), state.range(1) ? 10.f : 0.f);
    for (auto _ : state) {
        scene.text->cachedTextGenerator().Invalidate();
        scene.text->OnPopulateMeshDo(scene.vh);
        benchmark::DoNotOptimize(scene.vh.currentVertCount());
    }
    state.counters["links"] = static_cast<double>(scene.text->hrefInfos().size());
}
BENCHMARK(BM_VelText2Mesh)->Args({10000, 1})->Args({100000, 1})->Args({10000, 0})->Args({100000, 0})->Unit(benchmark::kMillisecond);

void BM_VelText2EqualText(benchmark::State& state) {
    Scene scene(10000);
    Canvas::ForceUpdateCanvases();
    const std::u16string same = scene.text->textUnits();
    for (auto _ : state) {
        scene.text->SetText(same);
        Canvas::ForceUpdateCanvases();
        benchmark::DoNotOptimize(scene.text->VerticesDirty());
    }
}
BENCHMARK(BM_VelText2EqualText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
