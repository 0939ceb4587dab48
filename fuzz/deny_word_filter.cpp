// Runs arbitrary text through the sensitive-word filter: the first line is the word list, the rest
// the text. Masking must keep the text's length in UTF-16 units, and stripping may only shorten it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/utf16.h"
#include "launch/deny_word_model.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string words = cut == std::string::npos ? std::string("bad,\"a-b\", x,坏蛋,😀") : input.substr(0, cut);
    const std::string text = cut == std::string::npos ? input : input.substr(cut + 1);

    DenyWordModel model;
    model.Init(words);
    const std::size_t n = core::Utf16Length(text);

    const bool has = model.HasDenyWord(text);
    const bool ignoring = model.HasDenyWordIgnoreSpecialCharacter(text);
    Check(!has || ignoring);
    Check(has == !model.GetMaskWord(text).empty());

    const auto masked = model.ReplaceWord(text);
    Check(masked && core::Utf16Length(*masked) == n);
    const auto pair = model.ReplaceWordIgnoreSpecialCharacterAndGetMaskWord(text);
    Check(pair.first && core::Utf16Length(*pair.first) == n);
    Check(!ignoring || text.empty() || !pair.second.empty());

    Check(core::Utf16Length(model.ReplaceSpecialCharcter(text)) <= n);
    Check(core::Utf16Length(model.ReplaceSpace(text)) <= n);
    (void)model.HasSpecialCharcter(text);
    (void)model.IsExistSpace(text);
    (void)model.CheckIsAllChienseName(text);
    return 0;
}
