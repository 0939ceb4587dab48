#include "update/download_bean.h"

DownloadBean::DownloadBean(std::string u, std::string path, std::string m, std::string n, int64_t s, int retries)
    : url(std::move(u)), localPath(std::move(path)), md5(std::move(m)), name(std::move(n)), size(s), retryCount(retries) {}

std::string DownloadBean::ToString() const {
    return "DownloadBean{url='" + url + "', localPath='" + localPath + "', md5='" + md5 + "', name='" + name +
           "', size=" + std::to_string(size) + "}";
}
