// KestAudioPlayer: plays one voice clip fetched by URL (the default device tools' voice playback),
// on an audio source of its own scene object "kest_audio_layer" under the SDK canvas.
//
// The first StartAudio downloads the clip as WAV and plays it when it arrives, unless StopAudio
// came in between; once a clip is loaded every StartAudio plays that clip again, whatever URL it
// is given. A failed or empty download logs "Load Audio Error: <reason>" as an SDK warning and
// plays nothing; a later StartAudio tries again. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/routine.h"
#include "sdk/adapters/kest_ui.h"

namespace engine {
class AudioSource;
}

namespace KestSpace {

class KestAudioPlayer : public KestSingleUI<KestAudioPlayer> {
public:
    static constexpr KestResPathAttr kResPath{"kest_audio_layer"};
    static constexpr KestResTypeAttr kResType{KestResType::SceneObject};

    void StartAudio(const std::string& url, std::function<void()> onPlay);
    // Only while a loaded clip plays: stops it and runs onStop.
    void StopAudio(std::function<void()> onStop);

    engine::Ref<engine::AudioSource> audioSource;
    bool IsStop = false;
    bool IsLoaded = false;
    std::function<void()> OnPlay, OnStop;

protected:
    void InitData() override;

private:
    engine::Routine Load(std::string url);
};

}  // namespace KestSpace
