// CallBack: the framework's completion and result delegates, with zero to six parameters.
// Each binds methods or functions (several, called in order) and returns nothing:
//   QuarnCore::CallBack<> done = QuarnCore::CallBack<>::Bind(this, &Loader::OnDone);
//   QuarnCore::CallBack<int, std::string> result([](int code, std::string text) { ... });
//   done += other; done.Invoke();
#pragma once

#include "core/delegate.h"

namespace QuarnCore {

template <class... T>
using CallBack = core::MulticastDelegate<void(T...)>;

}  // namespace QuarnCore
