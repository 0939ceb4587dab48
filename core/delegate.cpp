/*
 * Raises the failure reported when an empty delegate is invoked.
 */
#include "core/delegate.h"

namespace core::detail {

void ThrowNoneDelegate() { throw NullReferenceException("The delegate is none."); }

}  // namespace core::detail
