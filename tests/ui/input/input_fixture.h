// The input field tests' scene: an event system, a canvas and fields made as a screen holds them
// (the field with children "Text", "VelText" and "Placeholder"). Every local point of a field's
// label (0, 0 at its upper left) is the screen point (100 + x, 600 + y). The default font at size
// 20 advances a Latin letter 11 pixels, a blank and a point 6, a Chinese character 20 and each
// surrogate half 10 (digits and most Latin letters 11; "fijlrt" are narrower). Desktop (Linux) unless a test picks a phone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf16.h"
#include "platform/engine/application.h"
#include "platform/engine/canvas.h"
#include "platform/engine/console.h"
#include "platform/engine/event_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/text_input.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui.h"
#include "platform/engine/ui_events.h"
#include "tests/platform/engine/engine_fixture.h"
#include "ui/controls/vel_text_inc_sprites.h"
#include "ui/input/vel_emoji_handler.h"
#include "ui/input/vel_input_field.h"
#include "tests/platform/engine/ui_scene_fixture.h"

class InputFieldTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        VelInputField::ResetSharedKeyboard();
        VelEmojiHandler::Reset();
        canvas = CreateEventSystemAndCanvas();
    }
    void TearDown() override {
        VelInputField::ResetSharedKeyboard();
        VelEmojiHandler::Reset();
        EngineTest::TearDown();
    }

    struct Made {
        VelInputField* field;
        engine::Text* label;
        VelTextIncSprites* sprites;
        engine::Text* placeholder;
    };

    // A field of `size` whose children fill it; single-line labels do not wrap. Started.
    Made MakeField(engine::Vector2 size = {200, 30}, bool multiLine = false, const char* name = "Field") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->GetTransform()->SetParent(canvas->GetTransform(), false);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetAnchorMin({0, 0});
        r->SetAnchorMax({0, 0});
        r->SetPivot({0, 1});
        r->SetSizeDelta(size);
        r->SetAnchoredPosition({100, 600});
        go->AddComponent<engine::Image>();
        auto child = [&](const char* n) {
            engine::GameObject* c = engine::GameObject::Create(n);
            auto* cr = c->AddComponent<engine::RectTransform>();
            c->GetTransform()->SetParent(go->GetTransform(), false);
            cr->SetAnchorMin({0, 0});
            cr->SetAnchorMax({1, 1});
            cr->SetPivot({0, 1});
            cr->SetSizeDelta({0, 0});
            cr->SetAnchoredPosition({0, 0});
            return c;
        };
        auto* label = child("Text")->AddComponent<engine::Text>();
        label->fontSize = 20;
        label->supportRichText = false;
        label->horizontalOverflow = multiLine ? engine::HorizontalWrapMode::Wrap : engine::HorizontalWrapMode::Overflow;
        label->verticalOverflow = engine::VerticalWrapMode::Overflow;
        auto* sprites = child("VelText")->AddComponent<VelTextIncSprites>();
        auto* placeholder = child("Placeholder")->AddComponent<engine::Text>();
        auto* field = go->AddComponent<VelInputField>();
        if (multiLine) field->SetLineType(VelInputField::LineType::MultiLineNewline);
        Frames(1);
        return {field, label, sprites, placeholder};
    }

    // Focuses the field (on a desktop this selects all of its text).
    void Focus(VelInputField* f) {
        f->ActivateInputField();
        Frames(1);
    }
    static void Type(std::u16string_view units) {
        engine::KeyEvents::Type(units);
        Frames(1);
    }
    static void Key(engine::KeyCode k, std::uint8_t mods = engine::EventModifiers::None) {
        engine::KeyEvents::Press(k, mods);
        Frames(1);
    }
    // The text of every warning line kept, in order.
    static std::vector<std::string> Warnings() {
        std::vector<std::string> out;
        for (const auto& e : engine::Console::Entries())
            if (e.type == engine::LogType::Warning) out.push_back(e.text);
        return out;
    }
    static std::u16string U(std::string_view s) { return core::ToUtf16(s); }

    engine::GameObject* canvas = nullptr;
};
