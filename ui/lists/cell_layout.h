// Layout arithmetic shared by the cell containers: the scroll index value, snapping targets and
// the range of evenly spaced slots that a viewport interval can overlap.
#pragma once

#include <algorithm>
#include <cmath>

namespace GeneralModule::Cell::layout {

// The scroll position in cells. a(i) is the absolute local offset of slot i along the axis (its
// leading edge), for i in [0, count); firstExtent and lastExtent are the sizes of the first and
// the last slot; D is the scrolled distance. The first rule that applies, for i = 0, 1, ...:
//   i = count - 1:           (count - 1) + (D - a(last)) / lastExtent
//   i = 0 and D < a(0):      (D - a(0)) / firstExtent          (negative before the first slot)
//   a(i) <= D <= a(i + 1):   i + (D - a(i)) / (a(i + 1) - a(i))
// With `sorted` (a never decreases) the slot is found by binary search, giving the same result.
template <class A>
float ScrollIndexValue(int count, A&& a, float firstExtent, float lastExtent, float D, bool sorted) {
    if (count <= 0) return 0;
    const int last = count - 1;
    if (!sorted) {
        for (int i = 0; i < count; ++i) {
            if (i == last) return static_cast<float>(last) + (D - a(last)) / lastExtent;
            if (i == 0 && D < a(0)) return (D - a(0)) / firstExtent;
            if (a(i) <= D && D <= a(i + 1)) return static_cast<float>(i) + (D - a(i)) / (a(i + 1) - a(i));
        }
        return 0;
    }
    if (last == 0) return (D - a(0)) / lastExtent;
    if (D < a(0)) return (D - a(0)) / firstExtent;
    // The first j >= 1 with a(j) >= D; slot j - 1 holds D.
    int lo = 1, hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (a(mid) >= D) hi = mid;
        else lo = mid + 1;
    }
    if (lo > last) return static_cast<float>(last) + (D - a(last)) / lastExtent;
    const int i = lo - 1;
    return static_cast<float>(i) + (D - a(i)) / (a(lo) - a(i));
}

// Nearest integer, halves to the even one.
inline float RoundHalfEven(float x) { return std::nearbyint(x); }

// `x` clamped to [0, maxIndex] as an int (NaN counts as 0).
inline int ClampIndex(float x, int maxIndex) {
    if (!(x > 0)) return 0;
    if (x >= static_cast<float>(maxIndex)) return maxIndex;
    return static_cast<int>(x);
}

// The slots k in [0, count) placed at begin + pitch * k with the given extent whose span may
// overlap the open interval (lo, hi): a conservative [first, last] (first > last: none). Needs
// pitch > 0.
struct SlotRange {
    int first = 0, last = -1;
};
inline SlotRange Slots(float begin, float pitch, float extent, int count, float lo, float hi) {
    SlotRange r;
    if (count <= 0 || !(pitch > 0)) return r;
    // slot k overlaps when begin + pitch k < hi and begin + pitch k + extent > lo
    const float f = std::floor((lo - extent - begin) / pitch);
    const float l = std::ceil((hi - begin) / pitch);
    const float maxK = static_cast<float>(count - 1);
    if (!(l >= 0) || !(f <= maxK)) return r;  // wholly before or after the slots (or NaN)
    r.first = f <= 0 ? 0 : static_cast<int>(f);
    r.last = l >= maxK ? count - 1 : static_cast<int>(l);
    return r;
}

// How far a candidate search widens its interval, so that float rounding never drops a cell the
// exact overlap test would show.
inline float Slack(float v) { return 1.0f + std::fabs(v) * 1e-5f; }

}  // namespace GeneralModule::Cell::layout
