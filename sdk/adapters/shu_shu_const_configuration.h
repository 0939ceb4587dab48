// ShuShuConstConfiguration: the fixed table from SDK result codes to the analytics' step numbers.
// GetTrackingStep gives the step of a code, or empty text for a code the table does not hold.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace KestSpace {

class ShuShuConstConfiguration {
public:
    struct Row {
        int code;
        std::string_view step;
    };
    // Sorted by code, for the search.
    static constexpr std::array<Row, 52> TrackingEventMap{{
        {101, "-20201"},   {102, "-20202"},   {111, "-50101"},   {112, "-50102"},   {1001, "-40101"},
        {1002, "-40102"},  {1003, "-40001"},  {1101, "-40301"},  {1102, "-40300"},  {1103, "-40302"},
        {1111, "-40103"},  {1112, "-40105"},  {1201, "-60101"},  {1202, "-60102"},  {1301, "-50201"},
        {1302, "-50202"},  {1401, "-60201"},  {1402, "-60202"},  {1501, "-60601"},  {1502, "-60602"},
        {1504, "-60603"},  {1701, "-60501"},  {1702, "-60502"},  {1801, "-30101"},  {1802, "-30102"},
        {1803, "-30001"},  {1901, "-30201"},  {1903, "-30202"},  {2001, "-60111"},  {2002, "-60112"},
        {2101, "-30301"},  {2102, "-30300"},  {2103, "-30302"},  {2201, "-20211"},  {2202, "-20212"},
        {2301, "-50401"},  {2302, "-50402"},  {2701, "-70101"},  {2702, "-70102"},  {2703, "-70001"},
        {2801, "-70201"},  {2803, "-70202"},  {50101, "-51001"}, {50102, "-51002"}, {50103, "-51003"},
        {50104, "-51006"}, {50201, "-51004"}, {50202, "-51005"}, {50301, "-54001"}, {50302, "-54002"},
        {50401, "-61001"}, {50402, "-61002"},
    }};

    // A branch-free search: `base` is the last row whose code is at most `code` (or the first row).
    static constexpr std::string_view GetTrackingStep(int code) {
        const Row* base = TrackingEventMap.data();
        std::size_t n = TrackingEventMap.size();
        while (n > 1) {
            const std::size_t half = n / 2;
            base = base[half].code <= code ? base + half : base;
            n -= half;
        }
        return base->code == code ? base->step : std::string_view();
    }
};

}  // namespace KestSpace
