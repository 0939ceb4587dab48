// DownloadJob: a DownloadTask run by its own DownloadManager, as the SDK transport's multi-file job
// (KestNetwork::MultiDownload polls it once per frame and calls the task's callbacks).
#pragma once

#include <memory>

#include "sdk/core/kest_download_job.h"
#include "update/download_manager.h"

class DownloadJob final : public KestSpace::KestDownloadJob {
public:
    explicit DownloadJob(std::shared_ptr<DownloadTask> task, int threads = 1) : task_(std::move(task)), threads_(threads) {}
    ~DownloadJob() override { manager_.StopDownload(); }

    void Start() override { manager_.Download(task_, threads_); }
    void Stop() override { manager_.StopDownload(); }
    bool IsCallbacked() const override { return task_->IsCallbacked(); }
    void SetCallbacked() override { task_->SetCallbacked(); }
    bool isHaveFinishFileOperation() const override { return task_->isHaveFinishFileOperation(); }
    void operationFinishFile() override { task_->operationFinishFile(); }
    bool IsSuc() const override { return task_->IsSuc(); }
    bool IsError() const override { return task_->IsError(); }
    bool IsWebException() const override { return task_->IsWebException(); }
    std::string GetMsg() const override { return task_->GetMsg(); }
    const std::string& SaveDir() const override { return task_->saveDir; }
    int64_t TotalSize() const override { return task_->totalSize; }
    int64_t GetDownloadedSize() const override { return task_->GetDownloadedSize(); }
    int GetDownloadCount() const override { return task_->GetDownloadCount(); }
    int GetTotalCount() const override { return task_->GetTotalCount(); }
    bool NeedCallback(int64_t nowMs) const override { return task_->NeedCallback(nowMs); }
    double GetSpeed(int64_t nowMs) override { return task_->GetSpeed(nowMs); }
    void SetLastCallbackSize(int64_t size) override { task_->SetLastCallbackSize(size); }
    void SetLastCallbackTimeStamp(int64_t ms) override { task_->SetLastCallbackTimeStamp(ms); }
    void OnDownloadSuc(const std::string& saveDir) override {
        if (task_->onDownloadSuc) task_->onDownloadSuc(saveDir);
    }
    void OnDownloadError(const std::string& msg) override {
        if (task_->onDownloadError) task_->onDownloadError(msg);
    }
    void OnDownloadIng(int64_t downloaded, int64_t total, int files, int totalFiles, double speed) override {
        if (task_->onDownloadIng) task_->onDownloadIng(downloaded, total, files, totalFiles, speed);
    }
    DownloadTask& Task() { return *task_; }

private:
    std::shared_ptr<DownloadTask> task_;
    int threads_;
    DownloadManager manager_;
};
