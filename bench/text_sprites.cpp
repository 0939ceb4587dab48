// VelTextIncSprites on a chat line: 200 UTF-16 units of text with 10 inline sprites and 3 links
// (Chinese, emoji and Latin words), regenerated and meshed with its companion's sprite quads, and
// 1,000 such lines re-laid out after their font's texture was rebuilt. Goals: one line under 100 µs; the
// 1,000 lines under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/font.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "ui/controls/vel_text_inc_sprites.h"

using namespace engine;

namespace {

// 200 units of words with 10 quad tags of the sheet's sprites and 3 links among them (tags on
// top of the 200).
std::u16string ChatLine() {
    const std::u16string words = u"hi 中文 \U0001F600 go ";
    std::u16string plain;
    while (plain.size() < 200) plain += words;
    plain.resize(200);
    std::u16string s;
    for (int i = 0; i < 10; ++i) {
        const std::u16string part = plain.substr(static_cast<std::size_t>(20 * i), 20);
        if (i % 3 == 1) s += u"<a href=item" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u">" + part + u"</a>";
        else s += part;
        s += u"<quad name=s" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u" size=20 />";
    }
    return s;
}

struct Scene {
    explicit Scene(int lines) {
        Engine::Reset();
        Console::SetEcho(false);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        font = std::make_shared<Font>();
        sheet = std::make_shared<SpriteAsset>();
        sheet->texSource = std::make_shared<Texture2D>();
        sheet->texSource->width = sheet->texSource->height = 256;
        for (int i = 0; i < 10; ++i)
            sheet->listSpriteInfo.push_back({i, "s" + std::to_string(i), {0.5f, 0.5f}, {32.f * i, 0, 32, 32}, nullptr});
        const std::u16string line = ChatLine();
        for (int i = 0; i < lines; ++i) {
            GameObject* go = GameObject::Create("Line");
            go->GetTransform()->SetParent(canvas->GetTransform(), false);
            go->AddComponent<RectTransform>()->SetSizeDelta({600, 200});
            auto* t = go->AddComponent<VelTextIncSprites>();
            t->SetFont(font);
            t->SetFontSize(20);
            t->SetSpriteGraphic_SpriteAsset(sheet);
            t->SetSupportSpriteGraphic(true);
            t->SetText(line);
            texts.push_back(t);
        }
        Canvas::ForceUpdateCanvases();
    }
    ~Scene() { Engine::Reset(); }
    std::shared_ptr<Font> font;
    std::shared_ptr<SpriteAsset> sheet;
    std::vector<VelTextIncSprites*> texts;
};

void BM_ChatLineMesh(benchmark::State& state) {
    Scene scene(1);
    VelTextIncSprites* t = scene.texts[0];
    for (auto _ : state) {
        t->cachedTextGenerator().Invalidate();
        t->SetAllDirty();
        Canvas::ForceUpdateCanvases();
        benchmark::DoNotOptimize(t->spriteGraphic()->spriteUiVertices().size());
    }
    state.counters["sprites"] = static_cast<double>(t->tagInfos().size());
    state.counters["links"] = static_cast<double>(t->hrefInfos().size());
}
BENCHMARK(BM_ChatLineMesh)->Unit(benchmark::kMicrosecond);

void BM_FontRebuildRelayout(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.font->RebuildTexture();
        Canvas::ForceUpdateCanvases();
        benchmark::DoNotOptimize(scene.texts.back()->hrefInfos().size());
    }
}
BENCHMARK(BM_FontRebuildRelayout)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
