#include "core/qn_random.h"

namespace QuarnCore {

int32_t QNRandom::randomInt() {
    int32_t s = seed ^ MASK;
    // C++ division truncates toward zero, as the step requires; both products stay within 32 bits.
    s = A * (s % Q) - R * (s / Q);
    if (s < 0) s += M;
    seed = s;
    return s;
}

}  // namespace QuarnCore
