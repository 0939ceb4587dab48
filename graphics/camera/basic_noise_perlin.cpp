/*
 * Reads noise profiles from JSON and shakes a camera with them. Load builds a profile through the
 * two readers, and one bad value rejects the whole text. While the stage is valid,
 * MutateCameraState advances the noise clock, samples both lists of the profile at that time and
 * adds the results to the camera state's position and orientation corrections. The clock and the
 * offsets persist between frames, which keeps the motion continuous.
 */
#include "graphics/camera/basic_noise_perlin.h"

#include <cmath>
#include <optional>
#include <string>

#include "config/json_parser.h"

namespace FrameWork::Graphic {

using engine::Vector3;
using JsonValue = FrameWork::JSON::JsonValue;

namespace {

// A missing key or field keeps the value already in out, zero for a fresh entry; false means a
// wrong type or an unusable number.
bool ReadParams(const JsonValue& j, const char* key, NoiseParams& out) {
    if (!j.contains(key)) return true;
    const JsonValue& p = j.at(key);
    if (!p.is_object()) return false;
    for (auto [name, slot] : {std::pair{"Amplitude", &out.Amplitude}, std::pair{"Frequency", &out.Frequency}}) {
        if (!p.contains(name)) continue;
        const JsonValue& v = p.at(name);
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        // The limit stays under the largest float, about 3.4e38, so the cast below cannot overflow
        // to infinity.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
        *slot = static_cast<float>(d);
    }
    return true;
}

bool ReadEntries(const JsonValue& root, const char* key, std::vector<TransformNoiseParams>& out) {
    if (!root.contains(key) || root.at(key).is_null()) return true;
    const JsonValue& a = root.at(key);
    if (!a.is_array() || a.size() > 1024) return false;
    for (const JsonValue& e : a) {
        if (!e.is_object()) return false;
        TransformNoiseParams p;
        if (!ReadParams(e, "X", p.X) || !ReadParams(e, "Y", p.Y) || !ReadParams(e, "Z", p.Z)) return false;
        out.push_back(p);
    }
    return true;
}

float Filter(const std::vector<TransformNoiseParams>& entries, float time, float offset, NoiseParams TransformNoiseParams::*axis) {
    float sum = 0;
    for (const TransformNoiseParams& e : entries) {
        const NoiseParams& p = e.*axis;
        // Subtracting 0.5 centres the sample on zero: an amplitude of 2 and a sample of 0.75 add
        // 0.5.
        sum += p.Amplitude * (engine::PerlinNoise(offset + p.Frequency * time, 0) - 0.5f);
    }
    return sum;
}

}  // namespace

std::shared_ptr<NoiseSettings> NoiseSettings::Load(std::string_view json) {
    std::optional<JsonValue> root;
    try {
        root = FrameWork::JSON::JSONParser::DecodeToDic(std::string(json));
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!root) return nullptr;
    auto out = std::make_shared<NoiseSettings>();
    if (!ReadEntries(*root, "m_Position", out->m_Position) || !ReadEntries(*root, "m_Orientation", out->m_Orientation))
        return nullptr;
    return out;
}

Vector3 BasicNoisePerlin::GetCombinedFilterResults(const std::vector<TransformNoiseParams>& entries, float time,
                                                   Vector3 offsets) {
    return {Filter(entries, time, offsets.x, &TransformNoiseParams::X),
            Filter(entries, time, offsets.y, &TransformNoiseParams::Y),
            Filter(entries, time, offsets.z, &TransformNoiseParams::Z)};
}

bool BasicNoisePerlin::IsValid() { return Enabled() && m_NoiseProfile != nullptr; }

void BasicNoisePerlin::MutateCameraState(float deltaTime) {
    // Written as a negated test so that a NaN step is turned away too.
    if (!(deltaTime >= 0) || !IsValid()) return;
    VisualCameraExtension* state = extension();
    if (!state) return;
    if (!mInitialized) {
        mInitialized = true;
        mNoiseTime = 0;
        // Seeding from the instance id gives components with different ids different seeds.
        engine::SeededRandom fallback(static_cast<std::uint64_t>(GetInstanceID()) * 2654435761u + 1);
        engine::RandomSource& r = random ? *random : static_cast<engine::RandomSource&>(fallback);
        mNoiseOffsets = {r.Range(-10000.0f, 10000.0f), r.Range(-10000.0f, 10000.0f), r.Range(-10000.0f, 10000.0f)};
    }
    // The gain scales the step and not the total, so changing it alters the speed without a jump
    // in the noise.
    mNoiseTime += m_FrequencyGain * deltaTime;
    const Vector3 pos = GetCombinedFilterResults(m_NoiseProfile->m_Position, mNoiseTime, mNoiseOffsets) * m_AmplitudeGain;
    // The position offset is worked out before the rotation noise below changes the state.
    state->PositionCorrection = state->PositionCorrection + state->CorrectedOrientation() * pos;
    const Vector3 rot = GetCombinedFilterResults(m_NoiseProfile->m_Orientation, mNoiseTime, mNoiseOffsets) * m_AmplitudeGain;
    state->OrientationCorrection = state->OrientationCorrection * engine::Quaternion::Euler(rot);
}

}  // namespace FrameWork::Graphic
