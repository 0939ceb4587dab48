// BasicNoisePerlin: the noise stage of a virtual camera. A continuous Perlin wobble of the camera
// state's position (along the camera's own axes) and orientation (Euler degrees), summed over the
// entries of a NoiseSettings profile; noise time advances by FrequencyGain × the time step.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "graphics/camera/visual_camera.h"
#include "platform/engine/curve.h"

namespace FrameWork::Graphic {

struct NoiseParams {
    float Amplitude = 0;
    float Frequency = 0;
};
struct TransformNoiseParams {
    NoiseParams X, Y, Z;
};

// The noise profile. Read from a JSON text {"m_Position": [{"X": {"Amplitude", "Frequency"}, "Y",
// "Z"}, ...], "m_Orientation": [...]}; a text that does not parse, or any value that is not a
// finite number, gives none.
class NoiseSettings {
public:
    std::vector<TransformNoiseParams> m_Position, m_Orientation;
    static std::shared_ptr<NoiseSettings> Load(std::string_view json);
};

class BasicNoisePerlin : public VisualCameraComponentBase, public IVisualCameraNoiseComponent {
public:
    std::shared_ptr<NoiseSettings> m_NoiseProfile;
    float m_AmplitudeGain = 1;
    float m_FrequencyGain = 1;

    // Enabled with a profile.
    bool IsValid() override;
    // Nothing for a negative step or an invalid stage.
    void MutateCameraState(float deltaTime) override;

    // The source of the offsets drawn on first use (tests give a seeded one; null: the engine's).
    engine::RandomSource* random = nullptr;
    float NoiseTime() const { return mNoiseTime; }
    engine::Vector3 NoiseOffsets() const { return mNoiseOffsets; }

    // Σ Amplitude × (Perlin(offset + Frequency × time, 0) − 0.5) per axis; zero for no entries.
    static engine::Vector3 GetCombinedFilterResults(const std::vector<TransformNoiseParams>& entries, float time,
                                                    engine::Vector3 offsets);

private:
    bool mInitialized = false;
    float mNoiseTime = 0;
    engine::Vector3 mNoiseOffsets;
};

}  // namespace FrameWork::Graphic
