// A test switch over bundle requests: requests for chosen names stay undone until the test releases
// them, in any order. A held request's IsDone is false (so a routine waiting on it waits) until its
// release; from then on it completes as any other request does, and a routine waiting on it resumes
// in the routine pass after the release (released before a frame's routines run: that frame).
// Routines waiting on requests released in the same frame resume in the routines' own order, so a
// test that wants a release order seen releases in separate frames. Reading a held request's
// result still finishes its work at once, as for any request.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
struct HoldToken {
    std::string name;
    bool held = true;
};
// The token of a request for `name` made now (null when that name is not held). Asset loads pass
// the asset's name, bundle opens the bundle file's path (its file name matches too).
std::shared_ptr<HoldToken> HoldFor(std::string_view name);
}  // namespace detail

class HeldLoads {
public:
    // Requests for `name` made from now on are held (asset names compared without regard to ASCII case).
    static void Hold(std::string name);
    static void StopHolding(std::string_view name);  // new requests are no longer held; held ones stay
    // Releases every held request for `name`; returns how many.
    static int Release(std::string_view name);
    static int ReleaseAll();
    static int HeldCount();  // requests held now
    static void Reset();     // nothing held (Engine::Reset)
};

}  // namespace engine
