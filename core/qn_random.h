// QNRandom: multiplicative congruential generator modulo 2^31 - 1 over RandomBase's 32-bit state.
#pragma once

#include "core/random_base.h"

namespace QuarnCore {

// Each draw XORs the stored state with MASK, takes one step s = A * s mod M (Schrage's method, so no
// intermediate value leaves 32 bits), stores the result and returns it. Results lie in [0, M - 1].
class QNRandom : public RandomBase {
public:
    QNRandom() = default;
    explicit QNRandom(int32_t seed) : RandomBase(seed) {}

    int32_t randomInt() override;

private:
    static constexpr int32_t A = 16807;         // multiplier
    static constexpr int32_t M = 2147483647;    // modulus, 2^31 - 1
    static constexpr int32_t Q = 127773;        // M div A
    static constexpr int32_t R = 2836;          // M mod A
    static constexpr int32_t MASK = 123459876;
};

}  // namespace QuarnCore
