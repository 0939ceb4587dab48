// Reflective encoding of small objects (target: 2 million a second or more each way) and the
// framework JSON's parse speed beside the platform JSON reader on the same text.
#include "bench/pair_ratio.h"

#include "config/fbytes.h"
#include "config/json_encoder.h"
#include "config/json_parser.h"
#include "core/type_of.h"

namespace bench_types {

// Small{42, 3.5f, "archer", true} is aggregate initialization, so the member order here decides
// what each braced value means; a reordering must be carried into both reflective benchmarks and
// SampleJson.
struct Small {
    int32_t id = 0;
    float speed = 0;
    std::string name;
    bool alive = false;
};
QN_STRUCT(Small, QN_FIELD(id), QN_FIELD(speed), QN_FIELD(name), QN_FIELD(alive))

struct Doc {
    int32_t level = 0;
    std::string title;
    std::vector<Small> units;
    std::vector<int32_t> costs;
};
QN_STRUCT(Doc, QN_FIELD(level), QN_FIELD(title), QN_FIELD(units), QN_FIELD(costs))

}  // namespace bench_types

namespace {

using bench_types::Doc;
using bench_types::Small;

// The value is boxed and the buffer made once, outside the loop, so a pass times the encoding
// alone. Position and Length go back to zero before each pass, so that it writes over the last
// result instead of after it.
void BM_ReflectiveEncodeSmall(benchmark::State& state) {
    const core::Value v = core::Box(Small{42, 3.5f, "archer", true});
    FrameWork::FBytes out(256);
    for (auto _ : state) {
        out.Position = 0;
        out.Length = 0;
        FrameWork::FBytes::Encode(v, out);
        benchmark::DoNotOptimize(out.Data());
    }
    state.SetItemsProcessed(state.iterations());
}

// Encodes once up front and decodes the same bytes in each pass; reading needs no more than
// Position rewound.
void BM_ReflectiveDecodeSmall(benchmark::State& state) {
    const FrameWork::FBytes encoded = FrameWork::FBytes::Encode(core::Box(Small{42, 3.5f, "archer", true}));
    FrameWork::FBytes in(encoded.GetRealSizeBytes(), true);
    const core::TypeInfo& t = core::TypeOf<Small>();
    for (auto _ : state) {
        in.Position = 0;
        benchmark::DoNotOptimize(FrameWork::FBytes::Decode(in, t));
    }
    state.SetItemsProcessed(state.iterations());
}

// The same text for each JSON benchmark, made with the framework's own encoder. For i = 3 the unit
// is {3, 1.5, "unit3", false}; the costs run from 0 to 1287.
std::string SampleJson() {
    Doc d;
    d.level = 7;
    d.title = "settings";
    for (int i = 0; i < 50; ++i) d.units.push_back(Small{i, i * 0.5f, "unit" + std::to_string(i), i % 2 == 0});
    for (int i = 0; i < 100; ++i) d.costs.push_back(i * 13);
    return FrameWork::JSON::JSONEncoder::ToJSON(core::Box(d));
}

// Each parse out of line, so that an instruction count can be taken per call.
[[gnu::noinline]] core::Value ProjectJsonPass(const std::string& text, const core::TypeInfo& t) {
    return FrameWork::JSON::JSONParser::ParseText(t, text);
}

// Stops at an untyped tree, whereas ProjectJsonPass ends in a value of the given type.
[[gnu::noinline]] nlohmann::json HandJsonPass(const std::string& text) { return nlohmann::json::parse(text); }

// The text read straight into the typed value.
void BM_FrameworkJsonParse(benchmark::State& state) {
    const std::string text = SampleJson();
    const core::TypeInfo& t = core::TypeOf<Doc>();
    for (auto _ : state) benchmark::DoNotOptimize(ProjectJsonPass(text, t));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The value tree first, then the typed value from it.
void BM_FrameworkJsonTreeParse(benchmark::State& state) {
    const std::string text = SampleJson();
    const core::TypeInfo& t = core::TypeOf<Doc>();
    for (auto _ : state) {
        // The result is dereferenced unchecked, which relies on SampleJson giving a well-formed
        // object.
        auto map = FrameWork::JSON::JSONParser::DecodeToDic(text);
        benchmark::DoNotOptimize(FrameWork::JSON::JSONParser::ParseValue(t, &*map));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_PlatformJsonParse(benchmark::State& state) {
    const std::string text = SampleJson();
    for (auto _ : state) benchmark::DoNotOptimize(HandJsonPass(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_FrameworkJsonWrite(benchmark::State& state) {
    const std::string text = SampleJson();
    auto map = FrameWork::JSON::JSONParser::DecodeToDic(text);
    // Read back from the sample text before the loop, so no parsing is timed; the byte rate below
    // counts that text's size, not the length of each output.
    const core::Value v = FrameWork::JSON::JSONParser::ParseValue(core::TypeOf<Doc>(), &*map);
    for (auto _ : state) benchmark::DoNotOptimize(FrameWork::JSON::JSONEncoder::ToJSON(v));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ReflectiveEncodeSmall);
BENCHMARK(BM_ReflectiveDecodeSmall);
BENCHMARK(BM_FrameworkJsonParse);
BENCHMARK(BM_FrameworkJsonTreeParse);
BENCHMARK(BM_PlatformJsonParse);
BENCHMARK(BM_FrameworkJsonWrite);

// The ratio is the first benchmark's time over the second's: 2.0 asks the typed parse to take half
// the library's time, say 50 us against 100. The strings repeat the function names, so a renamed
// benchmark must be renamed here too.
QN_PAIR("framework JSON parse into typed fields vs nlohmann/json", "BM_PlatformJsonParse", "BM_FrameworkJsonParse", 2.0);
QN_PAIR_MAIN()
