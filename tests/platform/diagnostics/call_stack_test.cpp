// Call stacks resolved from debug information, and their process-wide cache of return addresses.
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <link.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/diagnostics/call_stack.h"
#include "tests/platform/diagnostics/own_modules.h"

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

namespace outer {
namespace {
struct Local {
    [[gnu::always_inline]] static inline std::vector<diag::CallFrame> Inner() { return diag::CaptureCallStack(); }
    __attribute__((noinline)) static std::vector<diag::CallFrame> Outer() {
        std::vector<diag::CallFrame> frames = Inner();
        asm volatile("");
        return frames;
    }
};
}  // namespace
}  // namespace outer

// A function of a type in an anonymous namespace has no linkage name: an inlined call of it is
// named by the namespaces and types around its declaration (anonymous ones left out).
// Whether the unit holding `code` was compiled with debug information of functions and lines only
// (-g1, as the sanitizer build is): it then describes no types to name a function's scope by.
static bool UnitKeepsNoTypes(const void* code) {
    OwnModules own;
    const auto pc = reinterpret_cast<Dwarf_Addr>(code);
    Dwfl_Module* module = dwfl_addrmodule(own.dwfl, pc);
    Dwarf_Addr bias = 0;
    Dwarf_Die* cu = module ? dwfl_module_addrdie(module, pc, &bias) : nullptr;
    Dwarf_Attribute attr;
    const char* producer = cu ? dwarf_formstring(dwarf_attr(cu, DW_AT_producer, &attr)) : nullptr;
    if (!producer) return false;
    // The last debug level given decides ("-g -g1" is -g1).
    const char* level = nullptr;
    for (const char* at = std::strstr(producer, " -g"); at; at = std::strstr(at + 1, " -g"))
        if (at[3] == ' ' || at[3] == '\0' || (at[3] >= '0' && at[3] <= '3')) level = at + 3;
    return level && *level == '1';
}

TEST(CallStack, AnInlinedFunctionWithoutALinkageNameIsNamedByTheScopesAroundIt) {
    if (UnitKeepsNoTypes(reinterpret_cast<const void*>(&outer::Local::Outer)))
        GTEST_SKIP() << "this build's debug information describes no types (-g1)";
    const std::vector<diag::CallFrame> frames = outer::Local::Outer();
    ASSERT_GE(frames.size(), 2u) << Text(frames);
    EXPECT_EQ(frames[0].declaringClass + "." + frames[0].method, "outer::Local.Inner") << Text(frames);
    EXPECT_EQ(frames[1].declaringClass + "." + frames[1].method, "outer::Local.Outer") << Text(frames);
    EXPECT_EQ(frames[0].file, frames[1].file);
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

// Readers of debug information map the files they read. A loaded library's file mapped once more,
// right below its segments, is not taken as part of the library when the modules are read again:
// its frames keep their names (with the mapping counted in, the library's load bias came out
// wrong and the module read before was freed).
TEST(CallStack, ALibrarysFileMappedAgainBelowItKeepsItsFramesNames) {
    const std::string path = std::string(QN_BINARY_DIR) + "/code-modules/test_plain_a.so";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t size = (static_cast<size_t>(st.st_size) + page - 1) / page * page;
    // The library may load into a hole an earlier library left, with the pages below it taken: its
    // place is then held by an empty mapping and it is loaded again, elsewhere.
    std::vector<std::pair<void*, size_t>> held;
    void* lib = nullptr;
    void* copy = MAP_FAILED;
    int (*call)(int (*)()) = nullptr;
    for (int attempt = 0; attempt < 8 && copy == MAP_FAILED; ++attempt) {
        lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        call = reinterpret_cast<int (*)(int (*)())>(dlsym(lib, "PlainModuleCall"));
        ASSERT_NE(call, nullptr);
        Dl_info info{};
        ASSERT_NE(dladdr(reinterpret_cast<void*>(call), &info), 0);
        char* base = static_cast<char*>(info.dli_fbase);
        void* want = base - size;
        copy = ::mmap(want, size, PROT_READ, MAP_PRIVATE | MAP_FIXED_NOREPLACE, fd, 0);
        if (copy == want) break;
        if (copy != MAP_FAILED) ::munmap(copy, size);
        copy = MAP_FAILED;
        struct Span {
            uintptr_t base, end;
        } span{reinterpret_cast<uintptr_t>(base), 0};
        dl_iterate_phdr(
            [](dl_phdr_info* i, size_t, void* data) {
                auto* s = static_cast<Span*>(data);
                if (i->dlpi_addr != s->base) return 0;
                for (int k = 0; k < i->dlpi_phnum; ++k)
                    if (i->dlpi_phdr[k].p_type == PT_LOAD)
                        s->end = std::max<uintptr_t>(s->end, i->dlpi_addr + i->dlpi_phdr[k].p_vaddr + i->dlpi_phdr[k].p_memsz);
                return 1;
            },
            &span);
        dlclose(lib);
        lib = nullptr;
        const size_t length = (span.end - span.base + page - 1) / page * page;
        if (length > 0 && ::mmap(base, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0) == base)
            held.emplace_back(base, length);
    }
    ::close(fd);
    for (auto [at, length] : held) ::munmap(at, length);
    if (copy == MAP_FAILED) GTEST_SKIP() << "no free pages below the library in 8 loads";
    g_frames.clear();
    call(&Capture);
    std::string frame;
    for (size_t i = 0; i + 1 < g_frames.size(); ++i)
        if (g_frames[i].method == "Capture") frame = g_frames[i + 1].method + " " + g_frames[i + 1].file;
    // The test program's own frames read as before too.
    std::vector<diag::CallFrame> site = SameSite();
    ::munmap(copy, size);
    dlclose(lib);
    EXPECT_EQ(frame.rfind("PlainModuleCall ", 0), 0u) << Text(g_frames);
    EXPECT_NE(frame.find("test_plain_a.so"), std::string::npos) << Text(g_frames);
    ASSERT_FALSE(site.empty());
    EXPECT_EQ(site[0].method, "SameSite");
    EXPECT_NE(site[0].file.find("call_stack_test.cpp"), std::string::npos) << Text(site);
}

}  // namespace
