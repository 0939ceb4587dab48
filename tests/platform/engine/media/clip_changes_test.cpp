// The count of clip changes: every write of a clip's length or lists moves it (each non-const
// member of a list, whatever it does to the elements), reads and new clips leave it where it is.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/asset.h"

using namespace engine;

namespace {

// Two tables of named lambdas feed two tests: a row of the first must raise
// AnimationClipChanges::Count(), a row of the second must leave it equal. For each row the test
// builds a new pair of clips, reads the count, runs the lambda on the pair and reads the count
// again. The count belongs to no single clip, so writes to either clip of the pair show in it, the
// ones made while building the pair included. Covering another operation takes one more row in the
// fitting table; the row's name appears in the failure message.
struct ClipUse {
    const char* name;
    // The second clip is the source or swap partner for rows that copy, move or exchange; the
    // others leave the parameter unnamed.
    std::function<void(AnimationClip&, AnimationClip& other)> use;
};

// The time 0.5 has an exact binary form, which lets the read rows compare a float sum for
// equality.
const AnimationEvent kClipHit{0.5f, "Hit", "", 0, 0};

// Each write, on a clip with one event and one curve (so that element access is defined).
const std::vector<ClipUse> kWrites = {
    {"length = float", [](AnimationClip& c, AnimationClip&) { c.length = 2; }},
    {"length = length", [](AnimationClip& c, AnimationClip& o) { c.length = o.length; }},
    {"events.push_back(copy)", [](AnimationClip& c, AnimationClip&) { c.events.push_back(kClipHit); }},
    {"events.push_back(moved)", [](AnimationClip& c, AnimationClip&) { c.events.push_back(AnimationEvent{kClipHit}); }},
    {"events.emplace_back", [](AnimationClip& c, AnimationClip&) { c.events.emplace_back(kClipHit); }},
    {"events.insert(at, one)", [](AnimationClip& c, AnimationClip&) { c.events.insert(c.events.cbegin(), kClipHit); }},
    {"events.insert(at, n, one)", [](AnimationClip& c, AnimationClip&) { c.events.insert(c.events.cend(), 2, kClipHit); }},
    {"events.insert(at, range)",
     [](AnimationClip& c, AnimationClip& o) { c.events.insert(c.events.cend(), o.events.begin(), o.events.end()); }},
    {"events.insert(at, list)", [](AnimationClip& c, AnimationClip&) { c.events.insert(c.events.cend(), {kClipHit, kClipHit}); }},
    {"events.erase(at)", [](AnimationClip& c, AnimationClip&) { c.events.erase(c.events.cbegin()); }},
    {"events.erase(range)", [](AnimationClip& c, AnimationClip&) { c.events.erase(c.events.cbegin(), c.events.cend()); }},
    {"events.pop_back", [](AnimationClip& c, AnimationClip&) { c.events.pop_back(); }},
    {"events.clear", [](AnimationClip& c, AnimationClip&) { c.events.clear(); }},
    {"events.resize", [](AnimationClip& c, AnimationClip&) { c.events.resize(3); }},
    {"events.reserve", [](AnimationClip& c, AnimationClip&) { c.events.reserve(16); }},
    {"events.assign(n, one)", [](AnimationClip& c, AnimationClip&) { c.events.assign(2, kClipHit); }},
    {"events.assign(list)", [](AnimationClip& c, AnimationClip&) { c.events.assign({kClipHit}); }},
    {"events = vector", [](AnimationClip& c, AnimationClip&) { c.events = std::vector<AnimationEvent>{kClipHit, kClipHit}; }},
    {"events = list", [](AnimationClip& c, AnimationClip&) { c.events = {kClipHit, kClipHit}; }},
    {"events = other's", [](AnimationClip& c, AnimationClip& o) { c.events = o.events; }},
    {"events = moved other's", [](AnimationClip& c, AnimationClip& o) { c.events = std::move(o.events); }},
    {"events made from moved ones", [](AnimationClip& c, AnimationClip&) { ClipList<AnimationEvent> taken(std::move(c.events)); }},
    {"events.swap", [](AnimationClip& c, AnimationClip& o) { c.events.swap(o.events); }},
    {"std::swap of events", [](AnimationClip& c, AnimationClip& o) {
         using std::swap;
         // The unqualified call lets argument-dependent lookup pick a swap made for the list, with
         // std::swap as the fallback, which moves through a temporary. The count has to move
         // whichever is chosen.
         swap(c.events, o.events);
     }},
    {"events[i] written", [](AnimationClip& c, AnimationClip&) { c.events[0].time = 0.25f; }},
    {"events.at(i) written", [](AnimationClip& c, AnimationClip&) { c.events.at(0).time = 0.25f; }},
    {"events.front written", [](AnimationClip& c, AnimationClip&) { c.events.front().time = 0.25f; }},
    {"events.back written", [](AnimationClip& c, AnimationClip&) { c.events.back().time = 0.25f; }},
    {"events.data written", [](AnimationClip& c, AnimationClip&) { c.events.data()->time = 0.25f; }},
    {"events by iterator", [](AnimationClip& c, AnimationClip&) {
         // The loop runs over a non-const list, so it calls the non-const begin and end. Handing
         // out writable iterators is itself a write under the rule this table checks.
         for (AnimationEvent& e : c.events) e.time = 0.25f;
     }},
    {"curves.push_back", [](AnimationClip& c, AnimationClip& o) { c.curves.push_back(o.curves[0]); }},
    {"curves.emplace_back",
     [](AnimationClip& c, AnimationClip&) { c.curves.emplace_back(AnimationFieldCurve{"Light", "intensity", {}}); }},
    {"curves = other's", [](AnimationClip& c, AnimationClip& o) { c.curves = o.curves; }},
    {"curves.clear", [](AnimationClip& c, AnimationClip&) { c.curves.clear(); }},
    {"curves[i] written", [](AnimationClip& c, AnimationClip&) { c.curves[0].field = "range"; }},
};

// Reads, through a const clip and through the list's conversion to a vector.
const std::vector<ClipUse> kReads = {
    {"length read", [](AnimationClip& c, AnimationClip&) { EXPECT_EQ(static_cast<float>(std::as_const(c).length), 1); }},
    {"lists read", [](AnimationClip& c, AnimationClip&) {
         // The const reference selects the const overloads of the accessors below. The same calls
         // through c would pick the non-const ones, which count as writes even when the result is
         // only read.
         const AnimationClip& k = c;
         float sum = k.length.get();
         for (const AnimationEvent& e : k.events) sum += e.time;
         sum += k.events[0].time + k.events.at(0).time + k.events.front().time + k.events.back().time + k.events.data()->time;
         // The length gives 1, the loop over the single event 0.5 and the five accessors 2.5, so
         // the sum is 4. Each step is exact in float, so no tolerance is needed.
         EXPECT_EQ(sum, 1 + 6 * 0.5f);
         EXPECT_EQ(k.events.size() + k.curves.size(), 2u);
         EXPECT_FALSE(k.events.empty());
         EXPECT_GE(k.events.capacity(), 1u);
         const std::vector<AnimationEvent>& all = k.events;
         EXPECT_EQ(all.size(), 1u);
     }},
    {"a clip made, copied and dropped", [](AnimationClip& c, AnimationClip&) {
         // Both local clips are destroyed when the lambda returns, before the count is read again,
         // so this row covers making, naming, copying and dropping a clip. Copying a whole clip
         // must not count, whereas assigning one clip's list to another's is a write.
         AnimationClip made;
         made.SetName("made");
         const AnimationClip copy(c);
         EXPECT_EQ(copy.events.size(), 1u);
     }},
};

// A clip and another, each of length 1 with one event and one curve.
struct TwoClips {
    TwoClips() {
        for (AnimationClip* c : {&clip, &other}) {
            // Setting the length and filling the lists are counted writes themselves, so building
            // a pair moves the count.
            c->length = 1;
            c->events.push_back(kClipHit);
            c->curves.push_back({"Light", "intensity", AnimationCurve::Linear(0, 0, 1, 1)});
        }
    }
    AnimationClip clip, other;
};

TEST(AnimationClipChangesTest, EveryWriteOfALengthOrAListMovesTheCount) {
    for (const ClipUse& w : kWrites) {
        // A new pair for each row, because rows such as clear, pop_back or the moves leave lists
        // empty, and later rows index element 0.
        TwoClips c;
        // Read only after the pair is built; taken earlier, the setup's own writes would satisfy
        // the check below whatever the row did.
        const std::uint64_t before = AnimationClipChanges::Count();
        w.use(c.clip, c.other);
        // Growth is enough, since one row can make several counted calls: the iterator row calls
        // both begin and end.
        EXPECT_GT(AnimationClipChanges::Count(), before) << w.name;
    }
}

TEST(AnimationClipChangesTest, ReadsAndNewClipsLeaveTheCountAsItIs) {
    for (const ClipUse& r : kReads) {
        TwoClips c;
        const std::uint64_t before = AnimationClipChanges::Count();
        r.use(c.clip, c.other);
        // The pair is still alive at this point, so the comparison covers only what the row did.
        EXPECT_EQ(AnimationClipChanges::Count(), before) << r.name;
    }
}

}  // namespace
