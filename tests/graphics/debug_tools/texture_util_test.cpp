// TextureUtil's screenshot: picture folder, size, one file per capture, name checks, and the flag
// after a failed capture. Files are checked on disk.
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "debug_fixture.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ui.h"

namespace {

class TextureUtilTest : public DebugToolsTest {
protected:
    void SetUp() override {
        DebugToolsTest::SetUp();
        auto* go = engine::GameObject::Create("Shot");
        camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = engine::Color(1, 0, 0, 1);
        util = go->AddComponent<TextureUtil>();
        util->MainCamera = engine::Ref<engine::Camera>(camera);
    }
    std::string Pictures() const { return (root / "app/Pictures/Test").string(); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::uint32_t U32(const std::string& s, std::size_t at) {
        return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
    }
    std::size_t FileCount() const {
        std::size_t n = 0;
        if (fs::exists(Pictures()))
            for (auto& e : fs::directory_iterator(Pictures())) n += e.is_regular_file();
        return n;
    }
    engine::Camera* camera = nullptr;
    TextureUtil* util = nullptr;
};

}  // namespace

TEST_F(TextureUtilTest, PictureFolderIsFourLevelsAboveTheWritableFolder) {
    EXPECT_EQ(TextureUtil::TextureURL(), Pictures());
    EXPECT_TRUE(fs::is_directory(Pictures()));
    TextureUtil::SetTextureURL("/somewhere/else");
    EXPECT_EQ(TextureUtil::TextureURL(), "/somewhere/else");  // stored unchanged
}

// The picture is an eighth of the screen each way; the file is PNG whatever its name ends with,
// written at the end of the frame, and the flag clears on the next frame.
TEST_F(TextureUtilTest, CaptureWritesAnEighthSizedPngOnce) {
    struct Case {
        int w, h;
        std::uint32_t pw, ph;
    };
    for (Case c : {Case{1920, 1080, 240, 135}, Case{1000, 1003, 125, 125}}) {
        SCOPED_TRACE(c.w);
        engine::Screen::SetResolution(c.w, c.h);
        const std::string name = "shot" + std::to_string(c.w) + ".jpg";
        util->ScreenShotStart(name);
        util->ScreenShotStart("second.jpg");  // dropped: a capture runs
        EXPECT_TRUE(util->Captureing);
        EXPECT_FALSE(fs::exists(Pictures() + "/" + name));
        Frame();
        const std::string png = Read(Pictures() + "/" + name);
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(U32(png, 16), c.pw);
        EXPECT_EQ(U32(png, 20), c.ph);
        EXPECT_EQ(png[25], 2);  // truecolour without alpha: the 24-bit picture
        // The one IDAT inflates to rows of a filter byte and the camera's red pixels.
        const std::size_t idat = png.find("IDAT");
        ASSERT_NE(idat, std::string::npos);
        const std::uint32_t packed = U32(png, idat - 4);
        std::string rows(c.ph * (1 + c.pw * 3), '\x7f');
        uLongf size = rows.size();
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(rows.data()), &size,
                             reinterpret_cast<const Bytef*>(png.data() + idat + 4), packed), Z_OK);
        ASSERT_EQ(size, rows.size());
        EXPECT_EQ(rows.substr(0, 4), std::string("\0\xff\0\0", 4));
        EXPECT_EQ(rows.substr(rows.size() - 3), std::string("\xff\0\0", 3));
        EXPECT_FALSE(fs::exists(Pictures() + "/second.jpg"));
        EXPECT_TRUE(util->Captureing);
        Frame();
        EXPECT_FALSE(util->Captureing);
    }
    EXPECT_EQ(FileCount(), 2u);
    EXPECT_EQ(camera->targetTexture, nullptr);
}

TEST_F(TextureUtilTest, EmptyNameTakesTheFileTimeName) {
    util->ScreenShotStart(std::nullopt);
    Frame();
    ASSERT_EQ(FileCount(), 1u);
    const std::string name = fs::directory_iterator(Pictures())->path().filename().string();
    ASSERT_GT(name.size(), 7u);
    EXPECT_EQ(name.substr(0, 3), "tb_");
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg");
    const std::string digits = name.substr(3, name.size() - 7);
    EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_GT(std::stoll(digits), 130000000000000000LL);  // after 2012 in file time
}

// Names that would leave the folder, and folders outside the application's, are refused: no
// file anywhere and the next capture still runs.
TEST_F(TextureUtilTest, NamesAndFoldersOutsideThePictureFolderAreRefused) {
    for (const char* bad : {"../escape.jpg", "a/b.jpg", "..", "x\\y.jpg"}) {
        engine::Console::Clear();
        util->ScreenShotStart(std::string(bad));
        EXPECT_FALSE(util->Captureing) << bad;
        EXPECT_TRUE(Logged(engine::LogType::Error, std::string("TextureUtil.ScreenShotStart: file name refused: ") + bad));
    }
    TextureUtil::SetTextureURL((root / "outside").string());
    util->ScreenShotStart("ok.jpg");
    EXPECT_FALSE(util->Captureing);
    EXPECT_TRUE(ErrorStartsWith("TextureUtil.ScreenShotStart: folder outside the application's folders: "));
    Frame();
    EXPECT_FALSE(fs::exists(root / "escape.jpg"));
    EXPECT_FALSE(fs::exists(root / "outside/ok.jpg"));
    TextureUtil::Reset();
    util->ScreenShotStart("ok.jpg");
    Frame();
    EXPECT_TRUE(fs::exists(Pictures() + "/ok.jpg"));
}

// A capture whose file can't be written (or without a camera) reports it and clears the flag, so
// that the next request runs.
TEST_F(TextureUtilTest, FailedCaptureClearsTheFlag) {
    fs::create_directories(Pictures() + "/blocked.jpg");  // a folder where the file would go
    util->ScreenShotStart("blocked.jpg");
    Frame();
    EXPECT_FALSE(util->Captureing);
    EXPECT_TRUE(ErrorStartsWith("TextureUtil.CaptureScreenshot failed: "));
    util->MainCamera = nullptr;
    util->ScreenShotStart("nocamera.jpg");
    Frame();
    EXPECT_FALSE(util->Captureing);
    EXPECT_FALSE(fs::exists(Pictures() + "/nocamera.jpg"));
    util->MainCamera = engine::Ref<engine::Camera>(camera);
    util->ScreenShotStart("next.jpg");
    EXPECT_TRUE(util->Captureing);
    Frame();
    EXPECT_TRUE(fs::exists(Pictures() + "/next.jpg"));
}

// A capture whose host goes inactive mid-way is stopped and leaves the flag clear.
TEST_F(TextureUtilTest, StoppedCaptureClearsTheFlag) {
    util->ScreenShotStart("stopped.jpg");
    util->GetGameObject()->SetActive(false);
    EXPECT_FALSE(util->Captureing);
}
