// Fuzzes the spline's text import: any text is refused with the points untouched or imports
// whole; an import written back by toStringList imports to the same points and the same text.
// Every query then answers without failing, whatever the points.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "story/spline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::Quiet();
    static Spline* spline = [] {
        engine::Engine::Reset();
        return Spline::Create();
    }();
    spline->Reset();
    const std::vector<engine::Vector3> before = spline->Points();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!spline->ImportData_StringList(text)) {
        if (spline->Points() != before) std::abort();  // a refusal leaves the points as they were
        return 0;
    }
    const std::vector<engine::Vector3> first = spline->Points();
    const std::string written = spline->toStringList();
    if (!spline->ImportData_StringList(written)) std::abort();
    if (spline->Points() != first || spline->toStringList() != written) std::abort();
    (void)spline->toJsonString();

    // The imported shape answers every query; the sample table is bounded.
    spline->set_samplesDistance(1);
    const float length = spline->length();
    (void)spline->GetPoint(0.5f);
    (void)spline->GetVelocity(1, 2, 0.3f);
    (void)spline->GetDirection(0.99f);
    (void)spline->GetArcLength(0.1f, 0.9f);
    (void)spline->GetArcLengthParameter(length / 3);
    if (spline->Samples().size() > static_cast<std::size_t>(Spline::kMaxSamples)) std::abort();
    (void)spline->GetArcLengthParameterApproximate(length / 2);
    (void)spline->GetProgressAtSpeed(0.4f, 2, 0.1f, 1);
    (void)spline->GetProgressAtSpeed(0.6f, 2, 0.1f, -1);
    (void)spline->GetSubdivision(0, length / 2);
    if (spline->PointCount() < 2000) {
        spline->AddPoint(0);
        spline->AddPoint(-1);
        spline->SetControlPoint(3, {1, 2, 3});
        spline->SetControlPointMode(1, BezierControlPointMode::Aligned);
        spline->DeletePoint(spline->PointCount() - 1);
        (void)spline->length();
    }
    return 0;
}
