/*
 * Bakes a texture through two compute passes into a render texture, reads the result back from the
 * GPU and stores it as a PNG. Start makes the target once, at the size of the source; Update does
 * the whole bake in one frame and then clears ifUpdate, so raising that flag again bakes again. A
 * source assigned after Start finds no target, and Update then ends in its error line.
 */
#include "graphics/debug_tools/sdf_test.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "graphics/debug_tools/texture_util.h"
#include "platform/engine/console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/png_encoder.h"

void SDFtest::Start() {
    if (!inputTexture) return;
    tex = std::make_shared<engine::RenderTexture>(inputTexture->width, inputTexture->height, 24);
    // Has to be set before Create, because a kernel can write only into a texture created with
    // random write on.
    tex->enableRandomWrite = true;
    tex->Create();
    tex->SetName(inputTexture->Name() + "_SDF");
    if (engine::RawImage* raw = image.Get()) {
        raw->textureName = tex->Name();
        if (auto* rect = raw->GetComponent<engine::RectTransform>())
            rect->SetSizeDelta(engine::Vector2(static_cast<float>(tex->width), static_cast<float>(tex->height)));
    }
}

void SDFtest::Update() {
    if (!ifUpdate) return;
    if (!inputTexture || !cs || !tex) {
        // Cleared before the log line, so that a missing input is reported once and not in each
        // frame.
        ifUpdate = false;
        engine::Console::LogError("SDFtest: a source texture and a compute shader are needed");
        return;
    }
    const int w = inputTexture->width, h = inputTexture->height;
    const int main = cs->FindKernel("CSMain");
    cs->SetTexture(main, "inputTexture", inputTexture);
    cs->SetTexture(main, "Result", tex);
    cs->SetInt("foreachCount", foreachCount);
    cs->SetInt("width", w);
    cs->SetInt("height", h);
    // The image diagonal in pixels: 300 by 400 gives 500. The casts come before the products, so
    // large sides don't overflow int.
    cs->SetFloat("scale", std::sqrt(static_cast<float>(w) * static_cast<float>(w) + static_cast<float>(h) * static_cast<float>(h)));
    cs->SetFloat("factor", factor);
    cs->SetFloat("edgeOffset", edgeOffset);
    cs->Dispatch(main, w / 8, h / 8, 1);
    // The second kernel writes the same Result, so it has to be dispatched after the first.
    const int blur = cs->FindKernel("BlurMain");
    cs->SetTexture(blur, "inputTexture", inputTexture);
    cs->SetTexture(blur, "Result", tex);
    cs->Dispatch(blur, w / 8, h / 8, 1);
    ifUpdate = false;

    engine::Texture2D readBack(tex->width, tex->height, engine::TextureFormat::ARGB32, false);
    // ReadPixels copies from the active render texture, so tex is made active first.
    engine::RenderTexture::SetActive(tex);
    readBack.ReadPixels(engine::Rect(0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)), 0, 0);
    readBack.Apply();
    SaveCacheImage(&readBack, folderPath, inputTexture->Name() + "_SDF.png");
    engine::Console::Log("Compute Over");
}

void SDFtest::SaveCacheImage(const engine::Texture2D* img, const std::string& folder, const std::string& imageName) {
    // With folderPath left empty the bake stays in tex and no file or error results.
    if (folder.empty() || !img || imageName.empty()) return;
    if (!std::filesystem::is_directory(folder)) {
        engine::Console::LogError("cls:PageViewShowControl cls:SaveCacheImage info:CacheFoder  isn't exist, path:!" + folder);
        return;
    }
    if (!DebugFilePaths::IsPlainFileName(imageName) || !DebugFilePaths::IsOwnFolder(folder)) {
        engine::Console::LogError("cls:PageViewShowControl cls:SaveCacheImage info:path refused, path:" + folder + "/" +
                                  imageName);
        return;
    }
    try {
        // Encoded before the stream opens: trunc empties an existing file, which an encoder that
        // throws thus leaves untouched.
        const std::string png = engine::EncodeToPNG(*img);
        std::ofstream out(folder + "/" + imageName, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        // Closed by hand because the last buffered bytes are written here; a failure then shows in
        // the stream state tested next.
        out.close();
        if (!out) throw std::runtime_error("can't write " + folder + "/" + imageName);
    } catch (const std::exception& e) {
        engine::Console::LogError(std::string("cls:PageViewShowControl cls:SaveCacheImage ExceptionInfo:") + e.what());
    }
}
