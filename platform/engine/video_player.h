// The video player: plays a clip (or a URL the tests registered) against the frame clock. Nothing
// is decoded. Prepare completes after a number of frames the tests choose (1 by default); Play
// prepares first when needed and starts once prepared. While playing, time moves by the scaled
// frame time × `playbackSpeed`, the frame index is floor(time × frame rate); at the end the loop
// point is reached: a looping player goes round, another stops there. A stalled player (the test
// switch) stays playing with its time frozen, as a player waiting for data does.
//
// Events, in the order they can happen: prepareCompleted, started, frameReady (with
// sendFrameReadyEvents, for every new frame index), loopPointReached, errorReceived (a prepare that
// failed; the player is then neither prepared nor playing).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/render_texture.h"

namespace engine {

class VideoPlayer;

// A list of handlers called in the order they were added.
template <class... Args>
class VideoEvent {
public:
    using Handler = std::function<void(VideoPlayer&, Args...)>;
    void Add(Handler h) { handlers_.push_back(std::move(h)); }
    void Clear() { handlers_.clear(); }
    int Count() const { return static_cast<int>(handlers_.size()); }
    void Fire(VideoPlayer& p, Args... args) const {
        const auto copy = handlers_;  // a handler may add or clear
        for (const auto& h : copy)
            if (h) h(p, args...);
    }

private:
    std::vector<Handler> handlers_;
};

class VideoPlayer final : public Behaviour {
public:
    std::shared_ptr<VideoClip> clip;
    std::string url;                 // used when there is no clip
    bool playOnAwake = true;
    bool isLooping = false;
    float playbackSpeed = 1;
    bool sendFrameReadyEvents = false;
    std::shared_ptr<RenderTexture> targetTexture;

    void Prepare();
    bool IsPrepared() const { return prepared_; }
    void Play();
    void Pause();
    void Stop();  // back to the start, no longer prepared
    // One frame on (from a pause, or a prepared player that is not playing): time moves to the next
    // frame's start and frameReady fires.
    void StepForward();
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }

    double Time() const { return time_; }
    void SetTime(double seconds);  // clamped to [0, length]
    long Frame() const;
    void SetFrame(long frame);
    unsigned long FrameCount() const;
    double Length() const { return length_; }
    double FrameRate() const { return frame_rate_; }

    int AudioTrackCount() const { return source_ok_ ? 1 : 0; }
    void SetDirectAudioMute(int track, bool mute);
    bool GetDirectAudioMute(int track) const;
    void SetDirectAudioVolume(int track, float volume);  // clamped to [0, 1]
    float GetDirectAudioVolume(int track) const;

    VideoEvent<> prepareCompleted, started, loopPointReached;
    VideoEvent<long> frameReady;
    VideoEvent<const std::string&> errorReceived;

    // ---- test switches ----
    static void SetPrepareFrames(int frames);  // frames from Prepare to prepared (at least 0)
    static int PrepareFrames();
    // A URL that opens as a video of that length and frame rate.
    static void RegisterUrl(const std::string& url, double length, double frameRate);
    void SetStalled(bool stalled) { stalled_ = stalled; }
    bool IsStalled() const { return stalled_; }
    // The next prepare of this player fails with `message`.
    void FailNextPrepare(std::string message) { fail_next_ = std::move(message); }
    static void ResetSwitches();  // Engine::Reset

protected:
    void Awake() override;
    void Update() override;

private:
    void FinishPrepare();
    void Start_();
    void SetTimeAndReport(double t);

    bool preparing_ = false, prepared_ = false, playing_ = false, paused_ = false, play_wanted_ = false;
    bool stalled_ = false, source_ok_ = false;
    int prepare_at_ = 0;
    double time_ = 0, length_ = 0, frame_rate_ = 30;
    long last_frame_ = -1;
    bool mute_ = false;
    float volume_ = 1;
    std::string fail_next_;
};

}  // namespace engine
