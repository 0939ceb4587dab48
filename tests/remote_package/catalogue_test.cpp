// RemoteResConfig: the binary form byte for byte (written by hand from the format), reading what was
// written, damaged bytes refused by field, counts too large to write, look-ups, groups, the text form.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/failures.h"
#include "remote_package/remote_res_config.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes the left side by value, so chains such as head + record + tail build up one buffer and
// leave the named pieces unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes Str(const std::string& s) {  // a string whose length fits one 7-bit byte
    Bytes b;
    b.reserve(s.size() + 1);
    // Only right up to 127 bytes, where the length is a single byte: Str("a") gives 01 61. Longer
    // strings need the prefixes tested in SevenBitLengthsAt127And128And300.
    b.push_back(static_cast<uint8_t>(s.size()));
    for (char c : s) b.push_back(static_cast<uint8_t>(c));
    return b;
}

// Id is not set here: the reader gives a package its position as Id, and the binary form does not
// store it.
std::shared_ptr<SingleABPackageInfo> Single(std::string path, uint32_t crc = 0, int32_t size = 0, int32_t priority = 0) {
    auto p = std::make_shared<SingleABPackageInfo>();
    p->Path = std::move(path);
    p->Crc = crc;
    p->Size = size;
    p->Priority = priority;
    return p;
}
// Size and Priority keep their defaults; a test that needs others sets them on the result.
std::shared_ptr<MultiABPackageInfo> Multi(std::string path, std::vector<std::string> abs, uint32_t crc = 0) {
    auto p = std::make_shared<MultiABPackageInfo>();
    p->Path = std::move(path);
    p->AbList = std::move(abs);
    p->Crc = crc;
    return p;
}

TEST(RemoteResConfig, EmptySingleAndThreeBundleCatalogues) {
    RemoteResConfig empty;
    // Three 16-bit counts, all zero: bundle paths, packages, groups.
    EXPECT_EQ(empty.ToBytes(), (Bytes{0, 0, 0, 0, 0, 0}));
    auto readEmpty = RemoteResConfig::From(Bytes{0, 0, 0, 0, 0, 0});
    // Reading creates the list and the map even for an empty catalogue, while a config that was
    // only constructed returns null for both.
    ASSERT_NE(readEmpty->PackageList(), nullptr);
    EXPECT_TRUE(readEmpty->PackageList()->empty());
    ASSERT_NE(readEmpty->PackageMap(), nullptr);
    EXPECT_TRUE(readEmpty->PackageMap()->empty());
    EXPECT_TRUE(readEmpty->Children.empty());

    // One record in order: kind 0, length 1, 'a' (0x61), then Crc 1, Size 2 and Priority 3 as
    // 32-bit numbers with the low byte first.
    const Bytes singleRecord{0x00, 0x01, 0x61, 0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x03, 0, 0, 0};
    RemoteResConfig one;
    one.AddRemotePackage(Single("a", 1, 2, 3));
    EXPECT_EQ(one.ToBytes(), (Bytes{1, 0, 1, 0} + singleRecord + Bytes{0, 0}));

    // one multi-bundle package of three bundles, in a group "g" with a child "h"
    const Bytes three = Bytes{0x03, 0x00, 0x01, 0x00} +                                      // 3 paths, 1 package
                        Bytes{0x01} + Str("p") + Bytes{0x78, 0x56, 0x34, 0x12, 9, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF} +
                        Bytes{0x03, 0x00} + Str("x") + Str("y") + Str("z") +                   // the bundles
                        Bytes{0x01, 0x00} +                                                   // 1 group
                        Str("g") + Bytes{1, 0, 0, 0} + Bytes{0, 0} + Bytes{1, 0, 0, 0} +      // package 0, 1 child
                        Str("h") + Bytes{0, 0, 0, 0} + Bytes{0, 0, 0, 0};
    RemoteResConfig c;
    // The Crc shows the byte order: 0x12345678 is written as 78 56 34 12. The Priority of -1 below
    // becomes four FF bytes.
    auto p = Multi("p", {"x", "y", "z"}, 0x12345678);
    p->Size = 9;
    p->Priority = -1;
    c.AddRemotePackage(p);
    auto g = c.AddGroup("g");
    // The group shares the package object. On writing it is turned into its index in the package
    // list, here 0, so a package must be in the catalogue before a group holding it can be
    // written.
    g->AbList.push_back(p);
    g->AddGroup("h");
    EXPECT_EQ(c.ToBytes(), three);

    auto back = RemoteResConfig::From(three + Bytes{0xEE, 0xEE});  // bytes after the groups are ignored
    ASSERT_EQ(back->PackageList()->size(), 1u);
    const auto& rp = back->PackageList()->at(0);
    EXPECT_TRUE(rp->Packed());
    EXPECT_EQ(rp->AbCount(), 3);
    EXPECT_EQ(rp->Crc, 0x12345678u);
    EXPECT_EQ(rp->Priority, -1);
    // One entry for each bundle, not for each package, which is also why the path count at the
    // front is 3 with one package.
    EXPECT_EQ(back->PackageMap()->size(), 3u);
    ASSERT_EQ(back->Children.size(), 1u);
    EXPECT_EQ(back->Children[0]->rootConfig, back.get());
    // The group points to the very object in the package list, not to a copy with equal fields.
    EXPECT_EQ(back->Children[0]->AbList.at(0), rp);
    EXPECT_EQ(back->Children[0]->Children.at(0)->Name, "h");
    // A nested group points to the config at the top and not to its parent group.
    EXPECT_EQ(back->Children[0]->Children.at(0)->rootConfig, back.get());
    EXPECT_EQ(back->ToBytes(), three);
}

TEST(RemoteResConfig, SevenBitLengthsAt127And128And300) {
    struct Row {
        std::size_t length;
        Bytes prefix;
    };
    // Each byte carries seven bits, low ones first, and its top bit says that more follow. 127
    // fits in one byte, 7F. 128 leaves 0 and carries 1: 80 01. 300 is 2 * 128 + 44, and 44 with
    // the top bit set is AC: AC 02.
    for (const Row& row : {Row{127, {0x7F}}, Row{128, {0x80, 0x01}}, Row{300, {0xAC, 0x02}}}) {
        const std::string path(row.length, 'q');
        RemoteResConfig c;
        c.AddRemotePackage(Single(path, 5));
        // In order: 1 path, 1 package, kind 0, the length prefix, the path, Crc 5 with zero Size
        // and Priority, and no groups.
        const Bytes expected = Bytes{1, 0, 1, 0, 0} + row.prefix + Bytes(path.begin(), path.end()) +
                               Bytes{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} + Bytes{0, 0};
        EXPECT_EQ(c.ToBytes(), expected) << row.length;
        auto back = RemoteResConfig::From(expected);
        EXPECT_EQ(back->GetRemotePackage(0)->Path, path);
    }
}

TEST(RemoteResConfig, WhatIsWrittenReadsBackEqual) {
    RemoteResConfig c;
    std::vector<std::shared_ptr<PackageInfo>> ps;
    for (int i = 0; i < 40; ++i) {
        // Each third package holds two bundles and the rest hold one. The casts give both branches
        // of ?: one type. Crc values just below 2^32 show that the field is unsigned, and the
        // non-ASCII path shows that lengths are counted in bytes and not in characters.
        auto p = i % 3 == 0 ? std::static_pointer_cast<PackageInfo>(Multi("m" + std::to_string(i),
                                                                          {"m" + std::to_string(i) + "/a", "m" + std::to_string(i) + "/b"}, 0xFFFFFFFFu - i))
                            : std::static_pointer_cast<PackageInfo>(Single("s" + std::to_string(i) + "/界.ab", i, i * 100, 40 - i));
        p->Id = 1000 + i;  // the reader sets Id from the position
        c.AddRemotePackage(p);
        ps.push_back(p);
    }
    auto top = c.AddGroup("top");
    top->AbList = {ps[3], ps[3], ps[7]};  // one package twice in a group
    auto mid = top->AddGroup("mid");
    mid->AbList = {ps[39]};
    mid->AddGroup("leaf")->AbList = {ps[0]};
    c.AddGroup("second")->AbList = {ps[1]};

    const Bytes bytes = c.ToBytes();
    auto back = RemoteResConfig::From(bytes);
    ASSERT_EQ(back->PackageList()->size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const auto& p = back->PackageList()->at(i);
        EXPECT_EQ(p->Id, i);
        EXPECT_EQ(p->Path, ps[i]->Path);
        EXPECT_EQ(p->Crc, ps[i]->Crc);
        EXPECT_EQ(p->Size, ps[i]->Size);
        EXPECT_EQ(p->Priority, ps[i]->Priority);
        EXPECT_EQ(p->Packed(), ps[i]->Packed());
        // Each bundle path must lead back to the same object as the list, for single packages and
        // for both bundles of the others.
        for (int b = 0; b < p->AbCount(); ++b) EXPECT_EQ(back->GetRemotePackageByABName(p->GetAbPathByIndex(b)), p);
    }
    EXPECT_EQ(back->PackageMap()->size(), c.PackageMap()->size());
    auto btop = back->GetGroup("top");
    ASSERT_NE(btop, nullptr);
    ASSERT_EQ(btop->AbList.size(), 3u);
    // The repeated entry survives as two references to one package; a group is a list and not a
    // set.
    EXPECT_EQ(btop->AbList[0], btop->AbList[1]);
    // 7 is the position of the package in the list; the 1007 it had before writing is gone.
    EXPECT_EQ(btop->AbList[2]->Id, 7);
    EXPECT_EQ(btop->GetGroup("mid")->GetGroup("leaf")->AbList.at(0)->Id, 0);
    // Writing again gives the same bytes although the Ids differ (1000 + i before, i now), so Id
    // has no part in the output.
    EXPECT_EQ(back->ToBytes(), bytes);
    EXPECT_EQ(back->ToString(), c.ToString());

    std::ostringstream out;
    // Text already in the stream must stay in front: ToStream() adds at the current position.
    out << "pre";
    c.ToStream(&out);
    EXPECT_EQ(out.str(), "pre" + std::string(bytes.begin(), bytes.end()));
    // A null stream is refused with an exception carrying the parameter's name. FAIL() is reached
    // only if nothing was thrown.
    try {
        c.ToStream(nullptr);
        FAIL();
    } catch (const core::ArgumentNullException& e) {
        EXPECT_STREQ(e.what(), "stream");
    }
}

TEST(RemoteResConfig, DamagedBytesFailNamingTheField) {
    // A correct record to build from: kind 0, the path "a", then twelve zero bytes for Crc, Size
    // and Priority.
    const Bytes single = Bytes{0} + Str("a") + Bytes(12, 0);
    // what labels the case in a failure report; field is the piece of text the exception must
    // contain.
    struct Row {
        const char* what;
        Bytes bytes;
        const char* field;
    };
    // In each row the bytes are right up to the field named last. For example, the record cut
    // short has 11 zero bytes after its path instead of 12, so Crc and Size can be read and
    // Priority lacks one byte. The length FF FF FF FF 0F decodes to 2^32 - 1, more than a signed
    // 32-bit length can hold. Counts must be checked against the bytes that remain, or a few
    // damaged bytes could ask for a huge allocation.
    std::vector<Row> rows = {
        {"nothing", {}, "the path count"},
        {"a count of packages the bytes can't hold", {0, 0, 1, 0, 0, 0}, "the package count"},
        {"a kind other than 0 or 1", Bytes{1, 0, 1, 0, 2} + Str("a") + Bytes(12, 0) + Bytes{0, 0}, "the kind of package 0 2 is neither"},
        {"a path longer than the rest", Bytes{1, 0, 1, 0, 0, 0x7F, 'a'} + Bytes(12, 0), "the Path of package 0 runs past"},
        {"a 7-bit length of six bytes", Bytes{1, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01} + Bytes(12, 0), "not a valid 7-bit length"},
        {"a 7-bit length past 2^31", Bytes{1, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F} + Bytes(12, 0), "not a valid 7-bit length"},
        {"a record cut short", Bytes{1, 0, 1, 0, 0} + Str("a") + Bytes(11, 0), "the Priority of package 0"},
        {"a bundle in two packages", Bytes{2, 0, 2, 0} + single + single + Bytes{0, 0}, "\"a\" is held by package 0 too"},
        {"a bundle count the bytes can't hold", Bytes{0, 0, 1, 0, 1} + Str("m") + Bytes(12, 0) + Bytes{0xFF, 0xFF, 0, 0}, "the bundle count of package 0"},
        {"a group count the bytes can't hold", Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "the group count"},
        {"a group index past the packages", Bytes{1, 0, 1, 0} + single + Bytes{1, 0} + Str("g") + Bytes{1, 0, 0, 0, 1, 0, 0, 0, 0, 0},
         "the package index of group 0 1 is beyond the 1 packages"},
        {"a negative package count", Bytes{0, 0, 0, 0, 1, 0} + Str("g") + Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, "the package count of group 0 is negative"},
        {"a child count the bytes can't hold", Bytes{0, 0, 0, 0, 1, 0} + Str("g") + Bytes{0, 0, 0, 0, 0, 0, 0, 0x10}, "the child count of group 0"},
        {"a negative child count", Bytes{0, 0, 0, 0, 1, 0} + Str("g") + Bytes{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "the child count of group 0 is negative"},
    };
    // groups nested one level deeper than allowed
    Bytes deep{0, 0, 0, 0, 1, 0};
    // Each pass adds a group "d" with no packages and one child, so the next group is always
    // nested in the one before. The loop runs kMaxGroupDepth + 1 times.
    for (int i = 0; i <= RemoteResConfig::kMaxGroupDepth; ++i) deep = deep + Str("d") + Bytes{0, 0, 0, 0, 1, 0, 0, 0};
    // The innermost group has no packages and no children, which ends the nest properly: the depth
    // is the only thing wrong with these bytes.
    deep = deep + Str("d") + Bytes(8, 0);
    rows.push_back({"groups nested too deep", deep, "group nesting"});
    for (const Row& row : rows) {
        try {
            // Must throw. ADD_FAILURE() does not leave the loop, so the remaining rows are still
            // tried; an exception of another type escapes and fails the whole test.
            RemoteResConfig::From(row.bytes);
            ADD_FAILURE() << row.what << " was read";
        } catch (const core::FormatException& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind("The remote catalogue: ", 0), 0u) << text;
            // The field may stand anywhere in the message, unlike the fixed start checked above.
            EXPECT_NE(text.find(row.field), std::string::npos) << row.what << ": " << text;
        }
    }
}

TEST(RemoteResConfig, CountsTheBinaryFormCantHoldFailInsteadOfBeingCut) {
    {
        RemoteResConfig c;
        // 65,536 is one more than a 16-bit count can hold; cut to 16 bits it would be written as 0
        // and the catalogue would read back as empty.
        for (int i = 0; i < 65536; ++i) c.AddRemotePackage(Single("p" + std::to_string(i)));
        EXPECT_THROW(c.ToBytes(), core::InvalidOperationException);  // 65,536 paths and packages
    }
    {
        RemoteResConfig c;
        std::vector<std::string> abs;
        // Here the package count is only 1, so the failure has to come from the number of bundles.
        for (int i = 0; i < 65536; ++i) abs.push_back("b" + std::to_string(i));
        c.AddRemotePackage(Multi("m", abs));
        EXPECT_THROW(c.ToBytes(), core::InvalidOperationException);  // 65,536 paths of one package
    }
    {
        RemoteResConfig c;
        // The same name each time: AddGroup() takes duplicates, so it is only the number of groups
        // that fails, and only on writing.
        for (int i = 0; i < 65536; ++i) c.AddGroup("g");
        EXPECT_THROW(c.ToBytes(), core::InvalidOperationException);
    }
    {
        RemoteResConfig c;
        // 65,535 is 0xFFFF, the last value that fits in 16 bits; the limit itself must still work
        // both ways.
        for (int i = 0; i < 65535; ++i) c.AddRemotePackage(Single("p" + std::to_string(i)));
        const Bytes b = c.ToBytes();
        EXPECT_EQ(RemoteResConfig::From(b)->PackageList()->size(), 65535u);  // the largest that fits
    }
}

TEST(RemoteResConfig, AGroupHoldingAForeignPackageFailsAfterWhatWasWritten) {
    RemoteResConfig c;
    c.AddRemotePackage(Single("a"));
    // This package was never added to the catalogue, so there is no index to write for it. Adding
    // it to the group raises no error; writing does.
    c.AddGroup("g")->AbList.push_back(Single("stranger"));
    std::ostringstream out;
    try {
        c.ToStream(&out);
        FAIL();
    } catch (const core::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "未找到package索引");
    }
    // Everything before the missing index has already gone out, down to the group's package count
    // of 1. After a failure the stream therefore holds a partial catalogue, which the caller has
    // to throw away.
    const Bytes head = Bytes{1, 0, 1, 0, 0} + Str("a") + Bytes(12, 0) + Bytes{1, 0} + Str("g") + Bytes{1, 0, 0, 0};
    EXPECT_EQ(out.str(), std::string(head.begin(), head.end()));
    EXPECT_THROW(c.ToString(), core::InvalidOperationException);
}

TEST(RemoteResConfig, LookUpsAreExactAndGroupsGoByName) {
    RemoteResConfig c;
    EXPECT_EQ(c.GetRemotePackage(0), nullptr);  // no list yet
    EXPECT_EQ(c.PackageMap(), nullptr);
    EXPECT_EQ(c.GetRemotePackageByABName("a"), nullptr);
    auto s = c.AddRemotePackage(Single("ui/Main.ab"));
    auto m = c.AddRemotePackage(Multi("pack.bin", {"x.ab", "y.ab"}));
    EXPECT_EQ(c.GetRemotePackageByABName("ui/Main.ab"), s);
    EXPECT_EQ(c.GetRemotePackageByABName("ui/main.ab"), nullptr);
    EXPECT_EQ(c.GetRemotePackageByABName("y.ab"), m);
    EXPECT_EQ(c.GetRemotePackageByABName("pack.bin"), nullptr);  // a multi-bundle package's own path
    // 65537 is 0x10001, and its low 16 bits are 1. An index beyond the list after that cut, such
    // as 2 here, throws.
    EXPECT_EQ(c.GetRemotePackage(65536 + 1), m);                 // the index is taken as 16 bits
    EXPECT_THROW(c.GetRemotePackage(2), core::ArgumentOutOfRangeException);

    EXPECT_EQ(s->GetAbPathByIndex(0), "ui/Main.ab");
    // A single-bundle package ignores the index and gives its one path, while a multi-bundle
    // package checks both ends of the range.
    EXPECT_EQ(s->GetAbPathByIndex(7), "ui/Main.ab");
    EXPECT_EQ(m->GetAbPathByIndex(1), "y.ab");
    EXPECT_THROW(m->GetAbPathByIndex(2), core::ArgumentOutOfRangeException);
    EXPECT_THROW(m->GetAbPathByIndex(-1), core::ArgumentOutOfRangeException);
    EXPECT_TRUE(m->ContainsAb("x.ab"));
    EXPECT_FALSE(m->ContainsAb("z.ab"));
    EXPECT_FALSE(m->ContainsAb("pack.bin"));
    EXPECT_FALSE(Multi("none", {})->ContainsAb(""));
    EXPECT_TRUE(s->ContainsAb("ui/Main.ab"));

    // a duplicate bundle path fails after the package was appended
    EXPECT_THROW(c.AddRemotePackage(Multi("dup", {"new.ab", "x.ab"})), core::ArgumentException);
    // The failed call still counts: the third package is the rejected one.
    EXPECT_EQ(c.PackageList()->size(), 3u);
    // Its bundles were entered in turn until the duplicate, so "new.ab" already leads to the
    // rejected package while "x.ab" still belongs to the earlier one. After such an exception the
    // config is half changed and should not be used as if the call had never been made.
    EXPECT_EQ(c.GetRemotePackageByABName("new.ab"), c.PackageList()->back());

    // the map reads its keys from the packages: a path changed afterwards matches neither name
    s->Path = "ui/Renamed.ab";
    // So a path has to be final before its package is added; a later change makes the bundle
    // impossible to find.
    EXPECT_EQ(c.GetRemotePackageByABName("ui/Main.ab"), nullptr);
    EXPECT_EQ(c.GetRemotePackageByABName("ui/Renamed.ab"), nullptr);
    EXPECT_EQ(c.GetRemotePackageByABName("x.ab"), m);

    auto a1 = c.AddGroup("a");
    c.AddGroup("b");
    auto a2 = c.AddGroup("a");
    EXPECT_EQ(a1->rootConfig, &c);
    // With two groups of one name the look-up gives the first one added, while RemoveGroup() below
    // removes both and leaves only "b".
    EXPECT_EQ(c.GetGroup("a"), a1);
    EXPECT_EQ(c.GetGroup("A"), nullptr);
    c.RemoveGroup("a");
    ASSERT_EQ(c.Children.size(), 1u);
    EXPECT_EQ(c.Children[0]->Name, "b");
    auto child = c.Children[0]->AddGroup("k");
    // Groups added below another group get the top config too, just as when a catalogue is read.
    EXPECT_EQ(child->rootConfig, &c);
    c.Children[0]->AddGroup("k");
    EXPECT_EQ(c.Children[0]->GetGroup("k"), child);
    // The nested groups follow the same rules: both groups named "k" go in one call.
    c.Children[0]->RemoveGroup("k");
    EXPECT_TRUE(c.Children[0]->Children.empty());
}

TEST(RemoteResConfig, TheTextFormIsTabIndented) {
    RemoteResConfig c;
    auto a = c.AddRemotePackage(Single("a", 1, 2, 3));
    // The largest Crc must come out as 4294967295; as a signed number it would be printed as -1,
    // as Priority is.
    auto m = c.AddRemotePackage(Multi("m", {"x", "y"}, 4294967295u));
    m->Size = 5;
    m->Priority = -1;
    auto g = c.AddGroup("g");
    g->AbList = {a, m};
    g->AddGroup("c");
    c.AddGroup("e");
    // Details that are easy to break: index, type and Crc are quoted while Size, Priority and idx
    // are not. Groups are written as members named after the group, and list their packages by
    // index and path only. An empty list keeps its closing bracket on a line of its own, and
    // nothing follows the last brace, not even a line break.
    const std::string expected =
        "{\n"
        "\t\"packageMap\":[\n"
        "\t\t{\n"
        "\t\t\t\"index\":\"0\",\n"
        "\t\t\t\"type\":\"0\",\n"
        "\t\t\t\"typeName\":\"SingleABPackageInfo\",\n"
        "\t\t\t\"Path\":\"a\",\n"
        "\t\t\t\"Crc\":\"1\",\n"
        "\t\t\t\"Size\":2,\n"
        "\t\t\t\"Priority\":3\n"
        "\t\t},\n"
        "\t\t{\n"
        "\t\t\t\"index\":\"1\",\n"
        "\t\t\t\"type\":\"1\",\n"
        "\t\t\t\"typeName\":\"MultiABPackageInfo\",\n"
        "\t\t\t\"AbList\":[\n"
        "\t\t\t\t\"x\",\n"
        "\t\t\t\t\"y\"\n"
        "\t\t\t],\n"
        "\t\t\t\"Path\":\"m\",\n"
        "\t\t\t\"Crc\":\"4294967295\",\n"
        "\t\t\t\"Size\":5,\n"
        "\t\t\t\"Priority\":-1\n"
        "\t\t}\n"
        "\t],\n"
        "\t\"Children\":{\n"
        "\t\t\"g\":{\n"
        "\t\t\t\"Name\":\"g\",\n"
        "\t\t\t\"AbList\":[\n"
        "\t\t\t\t{\n"
        "\t\t\t\t\t\"idx\":0,\n"
        "\t\t\t\t\t\"path\":\"a\"\n"
        "\t\t\t\t},\n"
        "\t\t\t\t{\n"
        "\t\t\t\t\t\"idx\":1,\n"
        "\t\t\t\t\t\"path\":\"m\"\n"
        "\t\t\t\t}\n"
        "\t\t\t],\n"
        "\t\t\t\"Children\":{\n"
        "\t\t\t\t\"c\":{\n"
        "\t\t\t\t\t\"Name\":\"c\",\n"
        "\t\t\t\t\t\"AbList\":[\n"
        "\t\t\t\t\t],\n"
        "\t\t\t\t\t\"Children\":{\n"
        "\t\t\t\t\t}\n"
        "\t\t\t\t}\n"
        "\t\t\t}\n"
        "\t\t},\n"
        "\t\t\"e\":{\n"
        "\t\t\t\"Name\":\"e\",\n"
        "\t\t\t\"AbList\":[\n"
        "\t\t\t],\n"
        "\t\t\t\"Children\":{\n"
        "\t\t\t}\n"
        "\t\t}\n"
        "\t}\n"
        "}";
    EXPECT_EQ(c.ToString(), expected);
    // A config whose package list was never created still gives the full layout with both
    // sections.
    EXPECT_EQ(RemoteResConfig().ToString(), "{\n\t\"packageMap\":[\n\t],\n\t\"Children\":{\n\t}\n}");
}

}  // namespace
