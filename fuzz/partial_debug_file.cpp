// The call stacks' partial copy of a debug file on any bytes as the file: it refuses the file or
// makes a copy, reading nothing outside the file's bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/diagnostics/partial_debug_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = memfd_create("fuzz-debug-file", MFD_CLOEXEC);
    if (fd < 0) return 0;
    for (size_t written = 0; written < size;) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    for (std::uint64_t address : {std::uint64_t{0}, std::uint64_t{0x1010}}) {
        const diag::PartialDebugFile copy = diag::MakePartialDebugFile(fd, address, 0);
        if (copy.fd >= 0) close(copy.fd);
    }
    close(fd);
    return 0;
}
