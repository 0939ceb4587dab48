/*
 * Decides where debug pictures may go and takes a reduced screenshot of one camera.
 * ScreenShotStart picks a name and a folder, checks both and starts CaptureScreenshot, which waits
 * for the end of the frame, renders into a temporary target and writes the file. Captureing keeps
 * a second capture from starting meanwhile. The folder is static and SetTextureURL takes any text,
 * so it is checked at each start.
 */
#include "graphics/debug_tools/texture_util.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/engine/asset.h"
#include "platform/engine/console.h"
#include "platform/engine/png_encoder.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/screen.h"

namespace fs = std::filesystem;

namespace {

// Resolves links and dots for the part of the path that exists, so a folder not made yet works
// too. On a file system error it falls back to tidying the text alone.
fs::path Normal(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(path), ec), ec);
    return ec ? fs::path(path).lexically_normal() : p.lexically_normal();
}

// Compares whole path parts, not characters: "/data/app2" is not inside "/data/app". The root
// counts as inside itself and an empty root holds nothing. `path` must have been through Normal
// already.
bool Inside(const fs::path& path, const std::string& root) {
    if (root.empty()) return false;
    const fs::path r = Normal(root);
    auto [rootEnd, pathIt] = std::mismatch(r.begin(), r.end(), path.begin(), path.end());
    for (; rootEnd != r.end(); ++rootEnd)
        if (!rootEnd->empty()) return false;  // a trailing separator of the root is no part
    return true;
}

// Clears the capture flag however the routine ends (finished, failed, or stopped with its host).
struct CaptureFlag {
    engine::Ref<TextureUtil> owner;
    ~CaptureFlag() {
        // Runs when the routine's frame is destroyed, which can be after the host went; hence the
        // test of the Ref.
        if (owner) owner->Captureing = false;
    }
};

}  // namespace

bool DebugFilePaths::IsPlainFileName(const std::string& name) {
    // ".." is refused anywhere in the name, so "a..b.png" fails as well.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

std::string DebugFilePaths::DefaultPictureFolder() {
    fs::path p = fs::absolute(fs::path(engine::Application::PersistentDataPath())).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();  // a trailing separator
    // Example: "/storage/emulated/0/Android/data/app/files" climbs over app, data and Android to
    // "/storage/emulated/0". A shallower path stops at its root.
    for (int i = 0; i < 4 && p.has_parent_path() && p != p.root_path(); ++i) p = p.parent_path();
    return p.string() + "/Pictures/Test";
}

bool DebugFilePaths::IsOwnFolder(const std::string& folder) {
    if (folder.empty()) return false;
    const fs::path p = Normal(folder);
    // The default picture folder is derived from the persistent path, so it counts only when that
    // path is set.
    return Inside(p, engine::Application::PersistentDataPath()) || Inside(p, engine::Application::DataPath()) ||
           Inside(p, engine::Application::StreamingAssetsPath()) ||
           (!engine::Application::PersistentDataPath().empty() && Inside(p, DefaultPictureFolder()));
}

TextureUtil::TextureUtil() { instance_ = this; }
TextureUtil::~TextureUtil() {
    // An older component that goes must not clear the entry of a newer one.
    if (instance_ == this) instance_ = nullptr;
}
TextureUtil* TextureUtil::GetInstance() { return instance_; }

std::string TextureUtil::TextureURL() {
    if (textureURL_) return *textureURL_;
    // Stored before the folder is made, so a failure is logged once and not tried again until
    // Reset. A folder given through SetTextureURL is not created here.
    textureURL_ = DebugFilePaths::DefaultPictureFolder();
    std::error_code ec;
    fs::create_directories(*textureURL_, ec);
    if (ec) engine::Console::LogError("TextureUtil: the picture folder can't be made: " + *textureURL_);
    return *textureURL_;
}

void TextureUtil::SetTextureURL(std::string url) { textureURL_ = std::move(url); }
void TextureUtil::Reset() { textureURL_.reset(); }

std::string TextureUtil::GetFileNameToTime() {
    using namespace std::chrono;
    // 1601-01-01 to 1970-01-01: 11644473600 s.
    const long long ticks = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100 +
                            11644473600LL * 10000000LL;
    return "tb_" + std::to_string(ticks) + ".jpg";
}

void TextureUtil::ScreenShotStart(const std::optional<std::string>& parem) {
    if (Captureing) return;
    const std::string name = parem && !parem->empty() ? *parem : GetFileNameToTime();
    // Tested before TextureURL is called, so a refused name creates no folder.
    if (!DebugFilePaths::IsPlainFileName(name)) {
        engine::Console::LogError("TextureUtil.ScreenShotStart: file name refused: " + name);
        return;
    }
    const std::string folder = TextureURL();
    if (!DebugFilePaths::IsOwnFolder(folder)) {
        engine::Console::LogError("TextureUtil.ScreenShotStart: folder outside the application's folders: " + folder);
        return;
    }
    StartRoutine(CaptureScreenshot(MainCamera, folder + "/" + name));
}

engine::Routine TextureUtil::CaptureScreenshot(engine::Ref<engine::Camera> mCamera, std::string mFileName) {
    // Both parameters are held by value because the routine outlives the call that started it.
    Captureing = true;
    CaptureFlag flag{engine::Ref<TextureUtil>(this)};
    // Whole division: 1920 by 1080 gives 240 by 135.
    const int w = engine::Screen::Width() / 8, h = engine::Screen::Height() / 8;
    co_await engine::WaitForEndOfFrame{};
    bool failed = false;
    try {
        engine::Camera* camera = mCamera.Get();
        if (!camera) throw std::runtime_error("no camera to capture");
        auto rt = std::make_shared<engine::RenderTexture>(w, h, 0);
        camera->targetTexture = rt;
        camera->Render();
        engine::RenderTexture::SetActive(rt);
        engine::Texture2D shot(w, h, engine::TextureFormat::RGB24, false);
        shot.ReadPixels(engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
        shot.Apply();
        // The camera and the active target let go of the texture before it is destroyed.
        camera->targetTexture = nullptr;
        engine::RenderTexture::SetActive(nullptr);
        engine::DestroyImmediate(rt.get());
        const std::string png = engine::EncodeToPNG(shot);
        std::ofstream out(mFileName, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        out.close();
        if (!out) throw std::runtime_error("can't write " + mFileName);
    } catch (const std::exception& e) {
        // Looked up again, since having no camera may be the very error being handled.
        if (engine::Camera* camera = mCamera.Get()) camera->targetTexture = nullptr;
        engine::RenderTexture::SetActive(nullptr);
        engine::Console::LogError(std::string("TextureUtil.CaptureScreenshot failed: ") + e.what());
        failed = true;
    }
    // After a success Captureing stays set until the next frame; after a failure it is cleared at
    // once.
    if (!failed) co_await engine::NextFrame{};
}
