/*
 * Checks the object side of FBytes: described types are encoded to bytes, some streams are
 * compared byte for byte, and a fresh reader decodes them back. Expected streams are joined from
 * hand-written byte pairs and from strings that FBytes itself encodes, so the string layout is not
 * pinned here. The later tests build faulty streams by hand and expect a certain exception class
 * or message. Small integers show up in the expected bytes as 6 followed by the value, so {6, 2}
 * is a count of two.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "config/fbytes.h"
#include "core/failures.h"
#include "serial_test_types.h"

using FrameWork::FBytes;
using Bytes = std::vector<uint8_t>;
using namespace serial_test;

namespace {

// Gives the encoded form of a string, not its raw characters, so it can be placed in an expected
// stream or searched for in a real one.
Bytes Text(const std::string& s) {
    FBytes b;
    b.Write(s);
    return b.GetRealSizeBytes();
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
FBytes Reader(const Bytes& b) { return FBytes(b, true); }

}  // namespace

TEST(FBytesObject, StructureFieldsAsRecords) {
    const Pair p{5, "x"};
    FBytes out = FBytes::Encode(core::Box(p));
    // The stream opens with the record count, 2, and then holds name and value in field order: "a"
    // with 5, "s" with "x". No type names appear for these fields.
    EXPECT_EQ(out.GetRealSizeBytes(),
              Cat({{6, 2}, Text("a"), {6, 5}, Text("s"), Text("x")}));
    FBytes in = Reader(out.GetRealSizeBytes());
    const Pair back = FBytes::Decode<Pair>(in);
    EXPECT_EQ(back.a, 5);
    EXPECT_EQ(back.s, "x");
}

// A field declared as core::Value writes two type names after its own name, the declared one and
// that of the value it holds, so the reader knows that 7 is an int32_t. The uint64_t field writes
// its name and a zero count, so 99 is lost and the field reads back as 0.
TEST(FBytesObject, ObjectFieldNamesBothTypesAndU64HasNoForm) {
    auto h = std::make_shared<Holder>();
    h->v = core::Value(int32_t{7});
    h->big = 99;
    FBytes out = FBytes::Encode(core::Value(h));
    EXPECT_EQ(out.GetRealSizeBytes(),
              Cat({{6, 2}, Text("v"), Text(core::TypeOf<core::Value>().FullName()),
                   Text(core::TypeOf<int32_t>().FullName()), {6, 7}, Text("big"), {6, 0}}));
    FBytes in = Reader(out.GetRealSizeBytes());
    auto back = FBytes::Decode<std::shared_ptr<Holder>>(in);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->v, core::Value(int32_t{7}));
    EXPECT_EQ(back->big, 0u);  // no form of its own: an empty object section
    EXPECT_TRUE(in.IsReadToEnd());
}

TEST(FBytesObject, MissingFieldsAreSkippedAndKeepDefaults) {
    auto n = std::make_shared<Node>();
    n->name = "root";
    FBytes out = FBytes::Encode(core::Value(n));
    FBytes in = Reader(out.GetRealSizeBytes());
    // The count is read and dropped. The read moves the position, which is why it has to be set
    // back to 0 before the decode below.
    in.ReadInteger();  // record count
    // child, shape, any, note and blob are missing and not written.
    const Bytes all = out.GetRealSizeBytes();
    // The search covers the whole stream for the encoded name, so a string value equal to one of
    // these names would also make the check fail.
    for (const char* skipped : {"child", "shape", "any", "note", "blob"}) {
        const Bytes name = Text(skipped);
        EXPECT_EQ(std::search(all.begin(), all.end(), name.begin(), name.end()), all.end()) << skipped;
    }
    // Shows that the search can find a name that was written; without it the absence checks above
    // could pass for the wrong reason.
    const Bytes present = Text("name");
    EXPECT_NE(std::search(all.begin(), all.end(), present.begin(), present.end()), all.end());
    in.Position = 0;
    auto back = FBytes::Decode<std::shared_ptr<Node>>(in);
    EXPECT_EQ(back->name, "root");
    EXPECT_FALSE(back->child);
    EXPECT_FALSE(back->note.has_value());
}

// A map writes its entry count and then key and value in turn, without type names: 2, then 1 "a",
// then 2 "b".
TEST(FBytesObject, MapEntriesInOrder) {
    const std::map<int32_t, std::string> m{{1, "a"}, {2, "b"}};
    FBytes out = FBytes::Encode(core::Box(m));
    EXPECT_EQ(out.GetRealSizeBytes(), Cat({{6, 2}, {6, 1}, Text("a"), {6, 2}, Text("b")}));
    FBytes in = Reader(out.GetRealSizeBytes());
    EXPECT_EQ((FBytes::Decode<std::map<int32_t, std::string>>(in)), m);
}

// EncodeObject and DecodeObject are used here, so the caller names no target type and the result
// comes back as a core::Value that must be cast to Node.
TEST(FBytesObject, NestedRoundTripWithPolymorphism) {
    auto root = std::make_shared<Node>();
    root->name = "根";
    root->values = {1, -40000, 70000};
    root->tags = {"a", "b"};
    root->names = {{3, "three"}, {-1, "minus"}};
    auto circle = std::make_shared<Circle>();
    circle->id = 4;
    circle->r = 2.5;
    // The field is declared through the base type. The decoded object must be a Circle again,
    // which the dynamic cast below proves.
    root->shape = circle;
    root->any = core::Value(std::string("text"));
    root->tint = Tint::Blue;
    root->f = 1.5f;
    root->d = -0.25;
    root->flag = true;
    root->b = 200;
    root->sh = -5;
    // The largest uint16_t. The next two values lie outside the int32_t range, so a codec that
    // narrowed them to 32 signed bits would fail the comparison.
    root->us = 65535;
    root->ui = 4000000000u;
    root->l = -5000000000LL;
    root->raw = {1, 2, 3};
    root->pairs = {{1, "x"}, {2, "y"}};
    // An empty string is a present value. It has to come back as an optional holding "", not as
    // the empty optional that a missing field gives.
    root->note = std::string("");
    root->blob = std::make_shared<FBytes>();
    root->blob->Write(int32_t{0x01020304});
    root->child = std::make_shared<Node>();
    root->child->name = "leaf";
    root->child->any = core::Value(std::make_shared<Circle>());

    FBytes out = FBytes::EncodeObject(core::Value(root));
    FBytes in = Reader(out.GetRealSizeBytes());
    const core::Value v = FBytes::DecodeObject(in);
    EXPECT_TRUE(in.IsReadToEnd());
    auto back = v.AsObject().As<Node>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, "根");
    EXPECT_EQ(back->values, root->values);
    EXPECT_EQ(back->tags, root->tags);
    EXPECT_EQ(back->names, root->names);
    auto backCircle = std::dynamic_pointer_cast<Circle>(back->shape);
    ASSERT_TRUE(backCircle);
    EXPECT_EQ(backCircle->id, 4);
    EXPECT_EQ(backCircle->r, 2.5);
    EXPECT_EQ(back->any, core::Value(std::string("text")));
    EXPECT_EQ(back->tint, Tint::Blue);
    EXPECT_EQ(back->f, 1.5f);
    EXPECT_EQ(back->d, -0.25);
    EXPECT_TRUE(back->flag);
    EXPECT_EQ(back->b, 200);
    EXPECT_EQ(back->sh, -5);
    EXPECT_EQ(back->us, 65535);
    EXPECT_EQ(back->ui, 4000000000u);
    EXPECT_EQ(back->l, -5000000000LL);
    EXPECT_EQ(back->raw, root->raw);
    ASSERT_EQ(back->pairs.size(), 2u);
    EXPECT_EQ(back->pairs[1].s, "y");
    EXPECT_EQ(back->note, std::optional<std::string>(""));
    ASSERT_TRUE(back->blob);
    // The blob held one int32_t, hence four bytes. The read that follows succeeds without setting
    // Position, so a decoded blob starts at its beginning.
    EXPECT_EQ(back->blob->Length, 4);
    EXPECT_EQ(back->blob->ReadInt(), 0x01020304);
    ASSERT_TRUE(back->child);
    EXPECT_EQ(back->child->name, "leaf");
    EXPECT_TRUE(back->child->any.AsObject().As<Circle>());
}

// Three is read in another form: an index byte, the value of that field, and 0xFE as the end mark.
// Index 1 selects b, so b becomes 42 while a and c keep 0. Decode fills the object passed in
// rather than returning a new one.
TEST(FBytesObject, SparseFieldReader) {
    auto t = std::make_shared<Three>();
    FBytes b;
    b.Write(uint8_t{1});
    b.WriteInteger(42);
    b.Write(uint8_t{0xFE});
    FBytes in = Reader(b.GetRealSizeBytes());
    FBytes::Decode(core::Value(t), in);
    EXPECT_EQ(t->a, 0);
    EXPECT_EQ(t->b, 42);
    EXPECT_EQ(t->c, 0);
    EXPECT_TRUE(in.IsReadToEnd());
    // 255 means none: the next index reads another byte.
    FBytes skip = Reader({0xFF, 1, 6, 9, 0xFE});
    auto u = std::make_shared<Three>();
    FBytes::Decode(core::Value(u), skip);
    // Traced through the bytes: 0xFF is passed over, 1 selects b, the pair 6, 9 is the integer 9,
    // and 0xFE ends the object.
    EXPECT_EQ(u->b, 9);
}

TEST(FBytesObject, UnknownNamesAndFieldsFail) {
    FBytes a;
    a.Write("no.such.Type");
    FBytes ra = Reader(a.GetRealSizeBytes());
    try {
        FBytes::DecodeObject(ra);
        // Reached only if nothing was thrown; without it a decode that wrongly succeeds would pass
        // unnoticed.
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "not found type data");
    }
    FBytes f;
    f.WriteInteger(1);
    // Nothing follows the name, so the failure has to come from the field lookup and not from
    // reading a value.
    f.Write("nope");
    FBytes rf = Reader(f.GetRealSizeBytes());
    try {
        FBytes::Decode<Pair>(rf);
        FAIL();
    } catch (const core::Exception& e) {
        EXPECT_STREQ(e.what(), "FBytes.DecodeRead not found field nope");
    }
}

TEST(FBytesObject, StreamsCreateOnlyRegisteredAssignableTypes) {
    core::TypeOf<Undeclared>();  // described, but not registered for the codecs
    FBytes a;
    a.Write(core::TypeOf<Undeclared>().FullName());
    // A zero count completes the object, so the type name is the one thing left to object to.
    a.WriteInteger(0);
    FBytes ra = Reader(a.GetRealSizeBytes());
    EXPECT_THROW(FBytes::DecodeObject(ra), core::InvalidOperationException);

    // A registered type that is not a Shape, named for the Shape field.
    FBytes b;
    b.WriteInteger(1);
    b.Write("shape");
    b.Write(core::TypeOf<Shape>().FullName());
    b.Write(core::TypeOf<Three>().FullName());
    b.WriteInteger(0);
    FBytes rb = Reader(b.GetRealSizeBytes());
    EXPECT_THROW(FBytes::Decode<std::shared_ptr<Node>>(rb), core::InvalidCastException);
}

TEST(FBytesObject, DepthAndCountLimits) {
    // A chain of child records deeper than any real data.
    FBytes deep;
    const std::string nodeName = core::TypeOf<Node>().FullName();
    // Each turn writes a count of one, the field name and the type name. The count written by the
    // next turn then opens the body of that child, and the single zero after the loop closes the
    // innermost one.
    for (int i = 0; i < 200; ++i) {
        deep.WriteInteger(1);
        deep.Write("child");
        deep.Write(nodeName);
    }
    deep.WriteInteger(0);
    FBytes rd = Reader(deep.GetRealSizeBytes());
    EXPECT_THROW(FBytes::Decode<std::shared_ptr<Node>>(rd), core::FormatException);

    // A chain that real data does reach still decodes.
    auto head = std::make_shared<Node>();
    auto at = head;
    // The inner assignment links the new node to the current one, and the outer one then moves on
    // to it. Twenty turns give 21 nodes counting the head.
    for (int i = 0; i < 20; ++i) at = at->child = std::make_shared<Node>();
    FBytes ok = FBytes::Encode(core::Value(head));
    FBytes rok = Reader(ok.GetRealSizeBytes());
    EXPECT_TRUE(FBytes::Decode<std::shared_ptr<Node>>(rok));

    // A list count that the remaining bytes cannot hold.
    FBytes big;
    big.WriteInteger(1);
    big.Write("values");
    big.Write(core::TypeOf<std::vector<int32_t>>().FullName());
    // No elements follow. Reserving room for this count before checking it would ask for about 8
    // GB.
    big.WriteInteger(2000000000);
    FBytes rb = Reader(big.GetRealSizeBytes());
    EXPECT_THROW(FBytes::Decode<std::shared_ptr<Node>>(rb), core::FormatException);
}

TEST(FBytesObject, CutStreamFailsWithBoundsFailure) {
    const Pair p{5, "hello"};
    FBytes out = FBytes::Encode(core::Box(p));
    Bytes cut = out.GetRealSizeBytes();
    // The string is the last thing written, so the three missing bytes belong to it while the
    // integer before it is still whole.
    cut.resize(cut.size() - 3);
    FBytes in = Reader(cut);
    EXPECT_THROW(FBytes::Decode<Pair>(in), core::ArgumentOutOfRangeException);
}
