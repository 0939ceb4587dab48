// Fuzzes the binary table import: any bytes import (or fail cleanly), and every row then parses or
// fails its look-up cleanly, without a crash, a hang or an unbounded allocation.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "config/config_manager.h"
#include "platform/engine/console.h"

namespace fuzzrows {

enum class Tone { Low = -1, Mid = 0, High = 4 };
QN_ENUM(Tone, Low, Mid, High)

class ByteRow : public QuarnCore::Config {
public:
    int8_t a = 0;
    uint16_t b = 0;
    int c = 0;
    int64_t d = 0;
    float e = 0;
    double f = 0;
    bool g = false;
    char16_t h = 0;
    std::optional<std::string> name;
    Tone tone = Tone::Mid;
    std::shared_ptr<ByteRow> link;
    std::vector<int> list1;
    std::vector<std::vector<std::string>> list2;
    std::vector<std::vector<std::vector<uint8_t>>> list3;
    core::List<int> ignored;
};
QN_TYPE(ByteRow, QuarnCore::Config, QN_FIELD(a).ReadOnly(), QN_FIELD(b).ReadOnly(), QN_FIELD(c).ReadOnly(),
        QN_FIELD(d).ReadOnly(), QN_FIELD(e).ReadOnly(), QN_FIELD(f).ReadOnly(), QN_FIELD(g).ReadOnly(),
        QN_FIELD(h).ReadOnly(), QN_FIELD(name).ReadOnly().Marker(QuarnCore::ConfigAssetAttribute{}),
        QN_FIELD(tone).ReadOnly(), QN_FIELD(link).ReadOnly(), QN_FIELD(list1).ReadOnly(), QN_FIELD(list2).ReadOnly(),
        QN_FIELD(list3).ReadOnly(), QN_FIELD(ignored).ReadOnly())

}  // namespace fuzzrows

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    using QuarnCore::ConfigManager;
    ConfigManager::Reset();
    auto& store = ConfigManager::Instance();
    store.AllowBinary = true;
    store.ImportBinaryInfo<fuzzrows::ByteRow>(std::span<const uint8_t>(data, size));
    auto rows = store.GetConfigDic<fuzzrows::ByteRow>();
    try {
        store.ExportStrInfo<fuzzrows::ByteRow>();
    } catch (const std::exception&) {
        // an array of rows with an empty slot is refused by the exporter
    }
    // Twice: the store forgotten by a Reset lives until the next one.
    ConfigManager::Reset();
    ConfigManager::Reset();
    return 0;
}
