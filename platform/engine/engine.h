// The frame loop and the scene: RunFrame drives behaviours, routines and deferred destruction.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/time.h"

namespace engine {

class Engine {
public:
    // Runs one frame whose real length is `delta` seconds (finite, not negative), in this order:
    //   0. the message frame sources and the messages posted since the last frame (messages.h), then
    //      the web requests that have completion handlers (web_request.h);
    //   1. Start of behaviours enabled since the last frame and not started yet;
    //   2. FixedUpdate, once for each fixed step that the frame's scaled time covers;
    //   3. Update;
    //   4. routines whose wait (next frame, seconds, condition, routine, asynchronous operation) is over;
    //   5. LateUpdate, the canvas rebuilds, the render phase (each enabled camera renders to the
    //      draw log, render_phase.h), then the GUI pass (OnGUI of the GUI behaviours, imgui.h);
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

// Destroys every root object not marked with DontDestroyOnLoad and makes `name` the active scene;
// when the data folder holds a scene file "Scenes/<name>.json", its objects are then made (see
// LoadSceneObjects). Inside a frame the load happens at the end of that frame.
void LoadScene(std::string name);
// Makes the objects of a scene file in the current scene:
//   {"objects": [<object>, ...]}
// each <object> described as a template is (asset.h: name, active, layer, tag, pose, components
// with their fields, children). Every object exists before any of them wakes: Awake and OnEnable
// run once all are made, top-level objects in file order. False with a console error naming
// `what` when the text is not a scene (nothing is made then).
bool LoadSceneObjects(std::string_view json, std::string_view what);
std::string SceneFilePath(std::string_view name);  // <data folder>/Scenes/<name>.json
const std::string& ActiveSceneName();

}  // namespace engine
