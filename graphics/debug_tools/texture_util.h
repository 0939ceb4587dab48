// TextureUtil: saves a small screenshot (1/8 of the screen each way) of one camera as PNG into the
// picture folder; and the checks that keep the debug tools' files inside the application's folders.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/ui.h"

// Where the debug tools may write: a file name is one plain name (no separator, no ".."); a folder
// lies inside the persistent, data or streaming-assets folder or the default picture folder.
struct DebugFilePaths {
    static bool IsPlainFileName(const std::string& name);
    static bool IsOwnFolder(const std::string& folder);
    // <writable folder>, four levels up, then "/Pictures/Test" (not made here).
    static std::string DefaultPictureFolder();
};

class TextureUtil : public engine::Behaviour {
public:
    TextureUtil();
    ~TextureUtil() override;
    static TextureUtil* GetInstance();  // the component made last; none once it is gone

    // The picture folder: the stored value, else the default one, stored and made (with parents).
    static std::string TextureURL();
    static void SetTextureURL(std::string url);  // stored unchanged
    // "tb_" + the current time as a file time (100 ns since 1601-01-01 UTC) + ".jpg".
    static std::string GetFileNameToTime();
    static void Reset();  // forgets the stored folder (tests)

    engine::Ref<engine::Camera> MainCamera;
    bool Captureing = false;

    // Starts a capture of MainCamera into TextureURL()/parem (GetFileNameToTime() for an empty
    // name); nothing while a capture runs. A name with a separator or "..", or a picture folder
    // outside the application's folders, is refused with an error line.
    void ScreenShotStart(const std::optional<std::string>& parem);
    // Renders mCamera at the end of this frame into a 24-bit image and writes it to mFileName as
    // PNG; Captureing is set until the next frame, and cleared also when the capture fails.
    engine::Routine CaptureScreenshot(engine::Ref<engine::Camera> mCamera, std::string mFileName);

private:
    static inline TextureUtil* instance_ = nullptr;
    static inline std::optional<std::string> textureURL_;
};
