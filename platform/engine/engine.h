// The frame loop and the scene: RunFrame drives behaviours, routines and deferred destruction.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/time.h"

namespace engine {

class Engine {
public:
    // Runs one frame whose real length is `delta` seconds (finite, not negative), in this order:
    //   1. Start of behaviours enabled since the last frame and not started yet;
    //   2. FixedUpdate, once for each fixed step that the frame's scaled time covers;
    //   3. Update;
    //   4. routines whose wait (next frame, seconds, condition, routine, asynchronous operation) is over;
    //   5. LateUpdate;
    //   6. routines waiting for the end of the frame;
    //   7. destruction of objects passed to Destroy;
    //   8. a scene load asked for during the frame.
    // Refused (std::invalid_argument) for a bad delta, (std::logic_error) when called inside a frame.
    static void RunFrame(float delta);
    static bool InFrame();

    // Destroys every object, stops every routine and sets time, the scene and the application
    // facts back to their start, forgets unsaved player preferences; `clock` becomes the real-time
    // source (null: a ManualClock).
    static void Reset(std::shared_ptr<Clock> clock = nullptr);
    static Clock& GetClock();
};

// Destroys every root object not marked with DontDestroyOnLoad and makes `name` the active scene.
// Inside a frame the load happens at the end of that frame.
void LoadScene(std::string name);
const std::string& ActiveSceneName();

}  // namespace engine
