// A libdw session over this process's own modules, for comparing the trace readers with libdw.
#pragma once

#include <elfutils/libdwfl.h>
#include <unistd.h>

struct OwnModules {
    Dwfl_Callbacks callbacks{};
    Dwfl* dwfl = nullptr;
    OwnModules() {
        callbacks.find_elf = dwfl_linux_proc_find_elf;
        callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        dwfl = dwfl_begin(&callbacks);
        dwfl_report_begin(dwfl);
        dwfl_linux_proc_report(dwfl, ::getpid());
        dwfl_report_end(dwfl, nullptr, nullptr);
    }
    ~OwnModules() { dwfl_end(dwfl); }
    OwnModules(const OwnModules&) = delete;
    OwnModules& operator=(const OwnModules&) = delete;
};
