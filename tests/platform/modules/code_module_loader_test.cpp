// The platform's code-module loader and module manifest, on shared libraries built by the tests.
#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/modules/code_module_loader.h"
#include "platform/modules/module_manifest.h"

namespace {

using modules::CodeModuleLoader;
using modules::MetadataMode;
using modules::MetadataResult;
using modules::ModuleManifest;
using modules::ModuleManifestEntry;

std::string Plain(char which) {
    const std::string path = std::string(QN_BINARY_DIR) + "/code-modules/test_plain_" + which + ".so";
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Answer(modules::LoadedModule* m) {
    auto f = reinterpret_cast<int (*)()>(m->Symbol("PlainModuleAnswer"));
    return f ? f() : -1;
}

TEST(CodeModuleLoader, LoadsFromBytesAndEachLoadRunsItsOwnBytes) {
    const auto before = CodeModuleLoader::Loaded().size();
    std::string error;
    modules::LoadedModule* a = CodeModuleLoader::LoadFromBytes("PlainA", Plain('a'), error);
    ASSERT_NE(a, nullptr) << error;
    EXPECT_EQ(a->Name(), "PlainA");
    EXPECT_EQ(Answer(a), 1);
    EXPECT_EQ(a->Symbol("NoSuchSymbol"), nullptr);
    // The next module is the next module's code, even though the first one's memory file came first.
    modules::LoadedModule* b = CodeModuleLoader::LoadFromBytes("PlainB", Plain('b'), error);
    ASSERT_NE(b, nullptr) << error;
    EXPECT_EQ(Answer(b), 2);
    EXPECT_EQ(Answer(a), 1);
    // The same bytes again: a copy of its own (callers keep what they loaded).
    modules::LoadedModule* a2 = CodeModuleLoader::LoadFromBytes("PlainA", Plain('a'), error);
    ASSERT_NE(a2, nullptr) << error;
    EXPECT_NE(a2, a);
    EXPECT_NE(a2->Symbol("PlainModuleAnswer"), a->Symbol("PlainModuleAnswer"));
    const auto loaded = CodeModuleLoader::Loaded();
    ASSERT_EQ(loaded.size(), before + 3);
    EXPECT_EQ(loaded[before], a);
    EXPECT_EQ(loaded[before + 1], b);
    // A module's symbol is looked up in that module only, never in the application.
    EXPECT_EQ(a->Symbol("main"), nullptr);
}

TEST(CodeModuleLoader, RefusesWhatIsNotALoadableModule) {
    std::string image = Plain('a');
    std::string cut = image.substr(0, image.size() / 3);
    struct Case {
        std::string what, name, bytes, error;
    };
    const std::vector<Case> cases = {
        {"empty", "M", "", "not a 64-bit ELF"},
        {"text", "M", std::string(100, 'x'), "not a 64-bit ELF"},
        {"a cut image", "M", cut, "cut short"},
        {"a path as name", "../M", image, "not a plain name"},
        {"a name with a slash", "a/b", image, "not a plain name"},
        {"an empty name", "", image, "not a plain name"},
    };
    const auto before = CodeModuleLoader::Loaded().size();
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(CodeModuleLoader::LoadFromBytes(c.name, c.bytes, error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_EQ(CodeModuleLoader::Loaded().size(), before);
}

TEST(CodeModuleLoader, MetadataResultsByName) {
    const std::string image = Plain('b');
    struct Case {
        std::string bytes;
        MetadataMode mode;
        MetadataResult result;
        const char* name;
    };
    const std::vector<Case> cases = {
        {image, MetadataMode::SuperSet, MetadataResult::Success, "Success"},
        {image, MetadataMode::Consistent, MetadataResult::Success, "Success"},
        {"", MetadataMode::SuperSet, MetadataResult::BadFormat, "BadFormat"},
        {"MZ not an image of this machine", MetadataMode::SuperSet, MetadataResult::BadFormat, "BadFormat"},
        {image, static_cast<MetadataMode>(7), MetadataResult::Refused, "Refused"},
    };
    for (const Case& c : cases) {
        MetadataResult r = CodeModuleLoader::LoadMetadataForAOTAssembly(c.bytes, c.mode);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_STREQ(modules::MetadataResultName(r), c.name);
    }
}

TEST(LinkedModules, RegisterOnceByNameInOrder) {
    int x = 0, y = 0;
    EXPECT_TRUE(modules::LinkedModules::Register("Linked.One", &x));
    EXPECT_TRUE(modules::LinkedModules::Register("Linked.Two", &y));
    EXPECT_FALSE(modules::LinkedModules::Register("Linked.One", &y));
    auto list = modules::LinkedModules::List();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[list.size() - 2].name, "Linked.One");
    EXPECT_EQ(list[list.size() - 2].entry, &x);
    EXPECT_EQ(list.back().name, "Linked.Two");
    modules::LinkedModules::Unregister("Linked.One");
    modules::LinkedModules::Unregister("Linked.Two");
    for (const auto& m : modules::LinkedModules::List()) EXPECT_NE(m.name.rfind("Linked.", 0), 0u);
}

TEST(ModuleNames, PlainNamesOnly) {
    for (const char* ok : {"BattleSystem", "System.Core", "a", "mscorlib", "Game_Logic-2"})
        EXPECT_TRUE(modules::IsPlainModuleName(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/abs", "a b", "a:b", "名字"})
        EXPECT_FALSE(modules::IsPlainModuleName(bad)) << bad;
    EXPECT_FALSE(modules::IsPlainModuleName(std::string(129, 'a')));
    EXPECT_TRUE(modules::IsPlainModuleName(std::string(128, 'a')));
}

TEST(ModuleManifest, Sha256OfKnownTexts) {
    EXPECT_EQ(modules::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(modules::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(modules::GenerateModuleKeyPair(pem, pub, error)) << error;
        ASSERT_EQ(pub.size(), 64u);
        manifest.entries = {{"BattleSystem", modules::Sha256Hex("battle")}, {"System.Core", modules::Sha256Hex("core")}};
        ASSERT_TRUE(manifest.WriteSigned(pem, text, error)) << error;
    }
    std::string pem, pub, text;
    ModuleManifest manifest;
};

TEST_F(ManifestTest, ASignedManifestReadsBackWithItsKey) {
    ModuleManifest read;
    std::string error;
    ASSERT_TRUE(ModuleManifest::ReadVerified(text, pub, read, error)) << error;
    ASSERT_EQ(read.entries.size(), 2u);
    EXPECT_EQ(read.Find("BattleSystem")->sha256, modules::Sha256Hex("battle"));
    EXPECT_EQ(read.Find("System.Core")->sha256, modules::Sha256Hex("core"));
    EXPECT_EQ(read.Find("battlesystem"), nullptr);
    EXPECT_EQ(text.rfind("code-module-manifest 1\nBattleSystem ", 0), 0u);

    // An empty list signs and reads too.
    ModuleManifest none;
    std::string emptyText;
    ASSERT_TRUE(none.WriteSigned(pem, emptyText, error)) << error;
    ASSERT_TRUE(ModuleManifest::ReadVerified(emptyText, pub, read, error)) << error;
    EXPECT_TRUE(read.entries.empty());
}

TEST_F(ManifestTest, AnythingChangedOrMalformedIsRefused) {
    std::string otherPem, otherPub, error;
    ASSERT_TRUE(modules::GenerateModuleKeyPair(otherPem, otherPub, error));
    auto flip = [&](std::size_t at) {
        std::string t = text;
        t[at] = t[at] == 'a' ? 'b' : 'a';
        return t;
    };
    const std::size_t digestAt = text.find(' ', text.find("BattleSystem")) + 5;
    const std::size_t sigAt = text.find("signature ") + 10;
    std::string renamed = text;
    renamed.replace(renamed.find("BattleSystem"), 12, "BattleSystex");
    struct Case {
        std::string what, text, key, error;
    };
    const std::vector<Case> cases = {
        {"a changed digest", flip(digestAt), pub, "does not verify"},
        {"a changed name", renamed, pub, "does not verify"},
        {"a changed signature", flip(sigAt + 3), pub, "does not verify"},
        {"another key", text, otherPub, "does not verify"},
        {"no key", text, "", "no public key"},
        {"a short key", text, pub.substr(2), "64 lower-case"},
        {"an upper-case key", text, std::string(64, 'A'), "64 lower-case"},
        {"no header", text.substr(text.find('\n') + 1), pub, "does not start"},
        {"no signature", text.substr(0, text.find("signature ")), pub, "no signature line"},
        {"a cut signature", text.substr(0, text.size() - 3), pub, "128 lower-case"},
        {"a line after the signature", text + "Extra " + modules::Sha256Hex("x") + "\n", pub, "128 lower-case"},
        {"empty", "", pub, "does not start"},
    };
    for (const Case& c : cases) {
        ModuleManifest read;
        read.entries.push_back({"left", "over"});
        std::string why;
        EXPECT_FALSE(ModuleManifest::ReadVerified(c.text, c.key, read, why)) << c.what;
        EXPECT_NE(why.find(c.error), std::string::npos) << c.what << ": " << why;
        EXPECT_TRUE(read.entries.empty()) << c.what;
    }
}

TEST_F(ManifestTest, WritingRefusesBadEntriesAndKeys) {
    struct Case {
        std::string what;
        std::vector<ModuleManifestEntry> entries;
        std::string error;
    };
    const std::string d = modules::Sha256Hex("x");
    const std::vector<Case> cases = {
        {"a path", {{"../BattleSystem", d}}, "not a plain name"},
        {"a short digest", {{"BattleSystem", d.substr(1)}}, "not a SHA-256"},
        {"an upper-case digest", {{"BattleSystem", std::string(64, 'F')}}, "not a SHA-256"},
        {"a name twice", {{"BattleSystem", d}, {"BattleSystem", d}}, "listed twice"},
    };
    for (const Case& c : cases) {
        ModuleManifest m;
        m.entries = c.entries;
        std::string out, error;
        EXPECT_FALSE(m.WriteSigned(pem, out, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string out, error;
    EXPECT_FALSE(manifest.WriteSigned("not a key", out, error));
    EXPECT_FALSE(error.empty());
}

// Signs any body (WriteSigned refuses lists with faults), so that a reader meets them.
std::string SignedAsIs(const std::string& pem, const std::string& body) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char sig[64];
    std::size_t n = sizeof sig;
    const bool ok = key && ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestSign(ctx, sig, &n, reinterpret_cast<const unsigned char*>(body.data()), body.size()) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    BIO_free(bio);
    EXPECT_TRUE(ok);
    std::string hex;
    char two[3];
    for (std::size_t i = 0; ok && i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", sig[i]);
        hex += two;
    }
    return body + "signature " + hex + "\n";
}

// A list of 100,000 modules is checked whole, entry by entry in order: the first fault is told as
// in a short list, whether the list is written or read, and a sound list reads back whole.
TEST_F(ManifestTest, ALongListIsCheckedWholeInOrder) {
    constexpr int kModules = 100000;
    const std::string d = modules::Sha256Hex("x");
    std::vector<ModuleManifestEntry> many;
    many.reserve(kModules + 2);
    for (int i = 0; i < kModules; ++i) many.push_back({"Module" + std::to_string(i), d});
    struct Case {
        std::string what;
        std::vector<ModuleManifestEntry> tail;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"the first name again at the end", {{"Module0", d}}, "the module \"Module0\" is listed twice"},
        {"the last name again", {{"Module99999", d}}, "the module \"Module99999\" is listed twice"},
        {"a name again with a bad digest", {{"Module7", "abc"}},
         "the digest of module \"Module7\" is not a SHA-256 in lower-case hexadecimal"},
        {"a path at the end", {{"../Module0", d}}, "the module name \"../Module0\" is not a plain name"},
        {"a name again before a path", {{"Module3", d}, {"../x", d}}, "the module \"Module3\" is listed twice"},
        {"a new name", {{"Module100000", d}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleManifest m;
        m.entries = many;
        m.entries.insert(m.entries.end(), c.tail.begin(), c.tail.end());
        std::string written, error;
        EXPECT_EQ(m.WriteSigned(pem, written, error), c.error.empty());
        EXPECT_EQ(error, c.error);

        std::string body = "code-module-manifest 1\n";
        for (const ModuleManifestEntry& e : m.entries) body += e.name + " " + e.sha256 + "\n";
        const std::string text = SignedAsIs(pem, body);
        if (c.error.empty()) {
            EXPECT_EQ(text, written);
        }
        ModuleManifest read;
        error.clear();
        EXPECT_EQ(ModuleManifest::ReadVerified(text, pub, read, error), c.error.empty());
        EXPECT_EQ(error, c.error);
        if (c.error.empty()) {
            ASSERT_EQ(read.entries.size(), m.entries.size());
            EXPECT_EQ(read.entries.back().name, "Module100000");
        } else {
            EXPECT_TRUE(read.entries.empty());
        }
    }
}

}  // namespace
