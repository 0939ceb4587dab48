// A keystroke in a 2,000-unit multi-line VelInputField (Chinese, Latin, blanks, emoji, a line feed
// every 60 units): the key event handled (validation, insertion or Backspace), the labels relaid
// (the whole text for scrolling, the visible part, the emoji tags), then the canvas update that
// meshes the label and the caret. Goal: under 200 µs a keystroke.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_input.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui_events.h"
#include "ui/input/vel_emoji_handler.h"
#include "ui/input/vel_input_field.h"

using namespace engine;

namespace {

// Repeats a mixed phrase until there is enough text, then cuts it to exactly units UTF-16 code
// units. An emoji counts as two.
std::u16string MakeText(std::size_t units) {
    const std::u16string words = u"输入框 field text 中文字符 \U0001F600 more words ";
    std::u16string s;
    while (s.size() < units) {
        s += words;
        // The phrase is 34 units long, so a remainder below 34 means the last append crossed a
        // multiple of 60. At 34 units nothing is added; at 68 the remainder is 8 and a line feed
        // follows.
        if (s.size() % 60 < words.size()) s += u'\n';
    }
    s.resize(units);
    return s;
}

struct Scene {
    Scene() {
        // Starts from an empty engine, since the scene lives in global engine state and not in
        // this struct.
        Engine::Reset();
        Console::SetEcho(false);
        Application::SetPlatform(RuntimePlatform::LinuxPlayer);  // keys edit in place
        GameObject* es = GameObject::Create("EventSystem");
        es->AddComponent<EventSystem>();
        es->AddComponent<StandaloneInputModule>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = GameObject::Create("Field");
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        go->AddComponent<RectTransform>()->SetSizeDelta({400, 600});
        GameObject* t = GameObject::Create("Text");
        auto* tr = t->AddComponent<RectTransform>();
        t->GetTransform()->SetParent(go->GetTransform(), false);
        // Anchors at opposite corners with a zero size delta make the label fill the 400 x 600
        // field.
        tr->SetAnchorMin({0, 0});
        tr->SetAnchorMax({1, 1});
        tr->SetSizeDelta({0, 0});
        label = t->AddComponent<Text>();
        label->fontSize = 20;
        label->supportRichText = false;
        GameObject* v = GameObject::Create("VelText");
        v->AddComponent<RectTransform>();
        v->GetTransform()->SetParent(go->GetTransform(), false);
        v->AddComponent<VelTextIncSprites>();
        // The sprite's name is the hexadecimal code point of the emoji in MakeText's phrase, which
        // is how the two are matched up here.
        auto sprite = std::make_shared<Sprite>();
        sprite->SetName("1f600");
        VelEmojiHandler::Initialization({sprite});
        field = go->AddComponent<VelInputField>();
        field->SetLineType(VelInputField::LineType::MultiLineNewline);
        field->ShieldEmoji = false;
        field->SetText(MakeText(2000));
        Engine::RunFrame(0.016f);
        field->ActivateInputField();
        Engine::RunFrame(0.016f);
        // The caret goes to the middle of the 2,000 units, after a frame has run on the activated
        // field, so edits have text on both sides.
        field->SetCaretPosition(1000);
    }
    ~Scene() {
        VelEmojiHandler::Reset();
        Engine::Reset();
    }
    // Plain pointers to components of the scene; Scene does not delete them itself.
    Text* label = nullptr;
    VelInputField* field = nullptr;
};

void BM_InputFieldKeystroke(benchmark::State& state) {
    Scene scene;
    Event typed;
    typed.character = u'字';
    Event back;
    back.keyCode = KeyCode::Backspace;
    // Insertion and Backspace take turns, so the text stays at 2,000 or 2,001 units however many
    // passes run. Typing alone would make later passes dearer than early ones.
    bool insert = true;
    for (auto _ : state) {
        scene.field->ProcessEvent(insert ? typed : back);
        // The labels are relaid before the canvas update, so that the meshes are built from the
        // new text.
        scene.field->ForceLabelUpdate();
        Canvas::ForceUpdateCanvases();
        insert = !insert;
        benchmark::DoNotOptimize(scene.field->caretPosition());
    }
    state.counters["units"] = static_cast<double>(scene.field->text().size());
}
BENCHMARK(BM_InputFieldKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
