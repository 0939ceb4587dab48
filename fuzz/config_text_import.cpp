// Fuzzes the text table import: any text imports, parses on look-up and exports without a crash; what
// was exported imports back and exports to the same text.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "config/config_manager.h"
#include "platform/engine/console.h"

namespace fuzzrows {

enum class Kind { A = 1, B = 2, C = 9 };
QN_ENUM(Kind, A, B, C)

class TextRow : public QuarnCore::Config {
public:
    int n = 0;
    int16_t s = 0;
    uint8_t u = 0;
    uint64_t big = 0;
    float f = 0;
    double d = 0;
    bool b = false;
    char16_t c = 0;
    std::optional<std::string> text;
    Kind kind = Kind::A;
    std::shared_ptr<TextRow> next;
    std::vector<int> arr;
    std::vector<std::vector<double>> grid;
    std::vector<std::vector<std::vector<std::string>>> cube;
    std::vector<std::shared_ptr<TextRow>> refs;
    core::List<Kind> kinds;
};
QN_TYPE(TextRow, QuarnCore::Config, QN_FIELD(n).ReadOnly(), QN_FIELD(s).ReadOnly(), QN_FIELD(u).ReadOnly(),
        QN_FIELD(big).ReadOnly(), QN_FIELD(f).ReadOnly(), QN_FIELD(d).ReadOnly(), QN_FIELD(b).ReadOnly(),
        QN_FIELD(c).ReadOnly(), QN_FIELD(text).ReadOnly().Marker(QuarnCore::ConfigAssetAttribute{}),
        QN_FIELD(kind).ReadOnly(), QN_FIELD(next).ReadOnly(), QN_FIELD(arr).ReadOnly(), QN_FIELD(grid).ReadOnly(),
        QN_FIELD(cube).ReadOnly(), QN_FIELD(refs).ReadOnly(), QN_FIELD(kinds).ReadOnly())

}  // namespace fuzzrows

namespace {

using QuarnCore::ConfigManager;
using fuzzrows::TextRow;

const char kHeader[] =
    "long\tint\tshort\tbyte\tulong\tfloat\tdouble\tbool\tchar\tstring\tenum\tTextRow\tint[]\tdouble[][]\tstring[][][]\t"
    "TextRow[]\tenumList\r\n"
    "c\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\tc\r\n"
    "id\tn\ts\tu\tbig\tf\td\tb\tc\ttext\tkind\tnext\tarr\tgrid\tcube\trefs\tkinds\r\n";

// Imports `text`, looks every row up and exports the parsed rows; none when the import fails.
std::optional<std::string> RoundOnce(const std::string& text) {
    ConfigManager::Reset();
    auto& store = ConfigManager::Instance();
    try {
        store.ImportStrInfo<TextRow>(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    store.GetConfigDic<TextRow>();
    try {
        return store.ExportStrInfo<TextRow>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::Console::SetEcho(false);
        engine::Console::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    std::string input(reinterpret_cast<const char*>(data), size);
    // Half the inputs keep their own header lines; the others get the table's header, so that the
    // rows reach the cell parser.
    std::string text = (size > 0 && data[0] & 1) ? input : kHeader + input;
    std::optional<std::string> first = RoundOnce(text);
    if (first) {
        std::optional<std::string> second = RoundOnce(*first);
        std::optional<std::string> third = second ? RoundOnce(*second) : std::nullopt;
        // What was exported reads back to the same rows.
        if (!second || !third || *second != *third) std::abort();
    }
    // Twice: the store forgotten by a Reset lives until the next one.
    ConfigManager::Reset();
    ConfigManager::Reset();
    return 0;
}
