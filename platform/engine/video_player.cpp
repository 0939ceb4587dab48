/*
 * Moves a player through preparing, prepared, playing and paused with a handful of flags, driven
 * by Update once per frame. Play records the wish to start and calls Prepare; FinishPrepare
 * resolves the source and either starts playback or reports an error. From then on Update advances
 * time_, and SetTimeAndReport turns it into frame events. Flags are set before an event fires,
 * because handlers may call back into the player. The prepare delay and the table of URLs are
 * shared by all players.
 */
#include "platform/engine/video_player.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/time.h"

namespace engine {

namespace {
int g_prepare_frames = 1;
struct UrlVideo {
    double length, frameRate;
};
// The map is created on first use, so it is ready whatever the order of static initialisation.
std::map<std::string, UrlVideo, std::less<>>& Urls() {
    static std::map<std::string, UrlVideo, std::less<>> m;
    return m;
}
}  // namespace

void VideoPlayer::SetPrepareFrames(int frames) { g_prepare_frames = std::max(0, frames); }
int VideoPlayer::PrepareFrames() { return g_prepare_frames; }
void VideoPlayer::RegisterUrl(const std::string& url, double length, double frameRate) {
    // An unusable length is stored as 0, which Update treats as a video without an end; an
    // unusable rate becomes 30.
    Urls()[url] = UrlVideo{std::isfinite(length) && length > 0 ? length : 0, std::isfinite(frameRate) && frameRate > 0 ? frameRate : 30};
}
void VideoPlayer::ResetSwitches() {
    g_prepare_frames = 1;
    Urls().clear();
}

void VideoPlayer::Prepare() {
    if (prepared_ || preparing_) return;
    preparing_ = true;
    // With a delay of 1, a prepare begun in frame 10 is due in frame 11. Later changes of the
    // delay do not move it.
    prepare_at_ = engine::Time::FrameCount() + g_prepare_frames;
    // With no delay, the events fire before Prepare or Play returns.
    if (g_prepare_frames == 0) FinishPrepare();
}

void VideoPlayer::FinishPrepare() {
    preparing_ = false;
    // Taken and cleared at once, so a requested failure hits one prepare and the next can succeed.
    std::string error = std::move(fail_next_);
    fail_next_.clear();
    if (error.empty()) {
        if (clip && !clip->IsDestroyed()) {
            length_ = clip->length > 0 ? clip->length : 0;
            frame_rate_ = clip->frameRate > 0 ? clip->frameRate : 30;
        } else if (!url.empty()) {
            auto it = Urls().find(url);
            if (it == Urls().end()) error = "Can't open the video \"" + url + "\"";
            else {
                length_ = it->second.length;
                frame_rate_ = it->second.frameRate;
            }
        } else {
            error = "The video player \"" + Name() + "\" has no clip and no URL";
        }
    }
    if (!error.empty()) {
        play_wanted_ = false;
        source_ok_ = false;
        errorReceived.Fire(*this, error);
        return;
    }
    source_ok_ = true;
    prepared_ = true;
    time_ = 0;
    // -1 means no frame reported yet, which makes Update announce frame 0.
    last_frame_ = -1;
    prepareCompleted.Fire(*this);
    // Checked after the handlers: one that called Play has already cleared the wish, and one that
    // called Stop has withdrawn it, so started fires at most once here.
    if (play_wanted_) Start_();
}

void VideoPlayer::Start_() {
    play_wanted_ = false;
    playing_ = true;
    paused_ = false;
    started.Fire(*this);
}

void VideoPlayer::Play() {
    if (playing_) return;
    if (prepared_) {
        Start_();
        return;
    }
    play_wanted_ = true;
    Prepare();
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void VideoPlayer::Stop() {
    playing_ = paused_ = preparing_ = prepared_ = play_wanted_ = false;
    time_ = 0;
    last_frame_ = -1;
}

// The small addition counters rounding: a time computed as frame / rate can multiply back to just
// under the whole number.
long VideoPlayer::Frame() const { return prepared_ ? static_cast<long>(std::floor(time_ * frame_rate_ + 1e-9)) : -1; }

unsigned long VideoPlayer::FrameCount() const {
    return static_cast<unsigned long>(std::llround(std::floor(length_ * frame_rate_ + 1e-9)));
}

void VideoPlayer::SetTime(double seconds) {
    if (!std::isfinite(seconds)) return;
    // While the length is 0, every time ends up as 0.
    time_ = std::clamp(seconds, 0.0, length_);
}

void VideoPlayer::SetFrame(long frame) { SetTime(static_cast<double>(std::max(0L, frame)) / frame_rate_); }

void VideoPlayer::SetTimeAndReport(double t) {
    time_ = t;
    const long f = Frame();
    if (f != last_frame_) {
        last_frame_ = f;
        if (sendFrameReadyEvents) frameReady.Fire(*this, f);
    }
}

void VideoPlayer::StepForward() {
    if (!prepared_ || playing_) return;
    const long next = Frame() + 1;
    // No step past the last frame; a video of length 0 has no last frame and may go on.
    if (static_cast<unsigned long>(next) >= FrameCount() && FrameCount() > 0) return;
    paused_ = true;
    SetTimeAndReport(static_cast<double>(next) / frame_rate_);
}

void VideoPlayer::SetDirectAudioMute(int track, bool mute) {
    if (track == 0) mute_ = mute;
}
bool VideoPlayer::GetDirectAudioMute(int track) const { return track == 0 && mute_; }
void VideoPlayer::SetDirectAudioVolume(int track, float volume) {
    if (track == 0 && std::isfinite(volume)) volume_ = std::clamp(volume, 0.0f, 1.0f);
}
float VideoPlayer::GetDirectAudioVolume(int track) const { return track == 0 ? volume_ : 0.0f; }

void VideoPlayer::Awake() {
    if (playOnAwake) Play();
}

void VideoPlayer::Update() {
    if (preparing_ && engine::Time::FrameCount() >= prepare_at_) {
        FinishPrepare();
        return;  // the first frame of a start shows frame 0; time moves from the next
    }
    if (!playing_ || stalled_) return;
    // Reports the starting frame before time moves.
    if (last_frame_ < 0) SetTimeAndReport(time_);
    double t = time_ + static_cast<double>(engine::Time::DeltaTime()) * playbackSpeed;
    if (length_ > 0 && t >= length_) {
        if (isLooping) {
            loopPointReached.Fire(*this);
            // A handler may have paused or stopped the player, whose time must then stay as it is.
            if (!playing_) return;
            // Keeps the overshoot: with length 2, a time of 2.1 goes on at 0.1.
            SetTimeAndReport(std::fmod(t, length_));
        } else {
            playing_ = false;
            time_ = length_;
            loopPointReached.Fire(*this);
        }
        return;
    }
    SetTimeAndReport(t);
}

}  // namespace engine
