// DownloadErrorCode: the codes a failed package download reaches its requesters with.
#pragma once

#include <cstdint>

enum class DownloadErrorCode : int32_t {
    InnerError = -1,
    NetError = 10,
    DownloadingError = 20,
    DownReadError = 50,
    IOError = 60,
    WriteDiskDataException = 62,
    LocalPackageNotExist = 80,
    UnpackPackageFailed = 81,
    CRCFaield = 90,
    IOException = 100,
    LocalDataException = 110,
    UnsetPackagePacker = 120,
};
