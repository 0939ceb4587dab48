// Call stacks resolved from debug information, and their process-wide cache of return addresses.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/diagnostics/call_stack.h"

namespace {

std::vector<diag::CallFrame> g_frames;

int Capture() {
    g_frames = diag::CaptureCallStack();
    return 0;
}

std::string Text(const std::vector<diag::CallFrame>& frames) {
    std::string text;
    for (const diag::CallFrame& f : frames)
        text += f.declaringClass + "." + f.method + " " + f.file + ":" + std::to_string(f.line) + "\n";
    return text;
}

__attribute__((noinline)) std::vector<diag::CallFrame> SameSite() {
    std::vector<diag::CallFrame> frames = diag::CaptureCallStack();
    asm volatile("");
    return frames;
}

TEST(CallStack, ASiteGivesTheSameFramesEveryTimeOnEveryThread) {
    std::vector<diag::CallFrame> twice[2];
    for (auto& frames : twice) frames = SameSite();
    const std::vector<diag::CallFrame>& first = twice[0];
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0].method, "SameSite");
    EXPECT_NE(first[0].file.find("call_stack_test.cpp"), std::string::npos) << Text(first);
    EXPECT_GT(first[0].line, 0);
    EXPECT_EQ(Text(twice[1]), Text(first));
    // Another thread reaches the site through other callers: the site's own frame reads the same.
    std::vector<diag::CallFrame> there;
    std::thread([&] { there = SameSite(); }).join();
    ASSERT_FALSE(there.empty());
    EXPECT_EQ(Text({there[0]}), Text({first[0]}));
}

// A library unloaded and another loaded (usually at the same addresses): its frames are resolved
// afresh, never read from what the first library's addresses meant.
TEST(CallStack, AFrameInALibraryLoadedAfterAnUnloadIsResolvedAfresh) {
    auto callThrough = [](char which, void** base) {
        const std::string path = std::string(QN_BINARY_DIR) + "/code-modules/test_plain_" + which + ".so";
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(lib, nullptr) << dlerror();
        if (!lib) return std::string();
        auto call = reinterpret_cast<int (*)(int (*)())>(dlsym(lib, "PlainModuleCall"));
        EXPECT_NE(call, nullptr);
        *base = reinterpret_cast<void*>(call);
        g_frames.clear();
        if (call) call(&Capture);
        dlclose(lib);
        // The frame above Capture is the library's.
        for (size_t i = 0; i + 1 < g_frames.size(); ++i)
            if (g_frames[i].method == "Capture") return g_frames[i + 1].method + " " + g_frames[i + 1].file;
        return std::string();
    };
    void* atA = nullptr;
    void* atB = nullptr;
    const std::string a = callThrough('a', &atA);
    const std::string b = callThrough('b', &atB);
    EXPECT_EQ(a.rfind("PlainModuleCall ", 0), 0u) << a;
    EXPECT_NE(a.find("test_plain_a.so"), std::string::npos) << a;
    EXPECT_EQ(b.rfind("PlainModuleCall ", 0), 0u) << b;
    EXPECT_NE(b.find("test_plain_b.so"), std::string::npos) << b << (atA == atB ? " (loaded where a was)" : "");
    // And the first one again, loaded once more.
    EXPECT_NE(callThrough('a', &atA).find("test_plain_a.so"), std::string::npos);
}

}  // namespace
