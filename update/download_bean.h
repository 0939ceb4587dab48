// DownloadBean: one file of a multi-file download job: where it comes from, where it goes, the MD5
// and length it must have, and the retries left after failures that are not network errors.
#pragma once

#include <cstdint>
#include <string>

struct DownloadBean {
    std::string url;        // where the file is fetched from
    std::string localPath;  // the file's final path (inside the job's folder)
    std::string md5;        // expected MD5 in hexadecimal, compared in lower case
    std::string name;       // the file's name as the flow knows it (failure reports)
    int64_t size = 0;       // expected length in bytes; 0 or less: unknown
    int retryCount = 3;     // retries left after failures that are not network errors

    DownloadBean() = default;
    DownloadBean(std::string url, std::string localPath, std::string md5, std::string name, int64_t size,
                 int retryCount = 3);

    // "DownloadBean{url='…', localPath='…', md5='…', name='…', size=…}"
    std::string ToString() const;
};
