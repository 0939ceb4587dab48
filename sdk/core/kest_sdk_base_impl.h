// KestSdkBaseImpl<T>: the base of the SDK's implementation classes, giving each class T its one
// instance, made with T's default constructor on the first GetInstance (thread-safe) and kept for
// the process. T derives from KestSdkBaseImpl<T> and, when its constructor is not public, names
// KestSdkBaseImpl<T> its friend.
#pragma once

namespace KestSpace {

template <class T>
class KestSdkBaseImpl {
public:
    static T& GetInstance() {
        static T instance;
        return instance;
    }

protected:
    KestSdkBaseImpl() = default;
    ~KestSdkBaseImpl() = default;
    KestSdkBaseImpl(const KestSdkBaseImpl&) = delete;
    KestSdkBaseImpl& operator=(const KestSdkBaseImpl&) = delete;
};

}  // namespace KestSpace
