#include "sdk/core/kest_sdk_code.h"

#include <algorithm>
#include <array>

namespace KestSpace {
namespace {

constexpr CodeEntry kCodes[] = {{101, false}, {102, true}, {103, false}, {111, false}, {112, true}, {113, false}, {121, false}, {122, true}, {131, false}, {132, true}, {141, false}, {142, true}, {151, false}, {152, true}, {161, false}, {162, true}, {171, false}, {172, true}, {1001, false}, {1002, true}, {1003, true}, {1101, false}, {1102, false}, {1103, true}, {1111, false}, {1112, false}, {2301, false}, {2302, true}, {2401, false}, {2402, true}, {2601, false}, {2602, true}, {1201, false}, {1202, true}, {2001, false}, {2002, true}, {2501, false}, {2502, true}, {1301, false}, {1302, true}, {1401, false}, {1402, true}, {1501, false}, {1502, true}, {1503, false}, {1601, false}, {1602, true}, {1701, false}, {1702, true}, {1801, false}, {1802, true}, {1803, false}, {1901, false}, {1902, false}, {1903, true}, {2101, false}, {2102, false}, {2103, true}, {2104, false}, {2201, false}, {2202, true}, {2701, false}, {2702, true}, {2703, false}, {2801, false}, {2802, false}, {2803, true}, {2901, false}, {2902, true}, {5001, false}, {5000, false}, {9999, false}};
constexpr CodeEntry kInner[] = {{50101, true}, {50102, true}, {50103, true}, {50104, true}, {50201, false}, {50202, false}, {50301, true}, {50302, true}, {50401, true}, {50402, true}, {1504, true}, {1505, false}, {60001, false}};

void Collect(std::span<const CodeEntry> table) {
    for (const CodeEntry& e : table)
        if (e.failCode) KestSDKCode::Fail_Code_List.push_back(e.code);
}

}  // namespace

std::span<const CodeEntry> KestSDKCode::Table() { return kCodes; }
std::span<const CodeEntry> KestSDKInnerCode::Table() { return kInner; }
void KestSDKCode::CollectFailCode() { Collect(kCodes); }
void KestSDKInnerCode::CollectFailCode() { Collect(kInner); }

bool KestSDKCode::IsFailCode(int code) {
    return std::find(Fail_Code_List.begin(), Fail_Code_List.end(), code) != Fail_Code_List.end();
}

}  // namespace KestSpace
