// DownloadJob: a DownloadTask run by its own DownloadManager, as the SDK transport's multi-file job
// (KestNetwork::MultiDownload starts it and polls it once per frame on the main thread, where it
// calls the task's callbacks). Dropping the job stops and joins its workers.
// RecordIn(store): the per-file callbacks of one pass (the files finished since the last frame)
// run inside one transaction of the SDK database, so a frame's records are written together; a
// callback that throws rolls that frame's records back (their files are fetched again next run).
#pragma once

#include <memory>

#include "sdk/core/kest_download_job.h"
#include "update/download_manager.h"
#include "update/kest_db_base.h"

class DownloadJob final : public KestSpace::KestDownloadJob {
public:
    explicit DownloadJob(std::shared_ptr<DownloadTask> task) : task_(std::move(task)) {}
    ~DownloadJob() override { manager_.StopDownload(); }

    void Start() override { manager_.Download(task_); }
    void Stop() override { manager_.StopDownload(); }
    bool IsCallbacked() const override { return task_->IsCallbacked(); }
    void SetCallbacked() override { task_->SetCallbacked(); }
    bool isHaveFinishFileOperation() const override { return task_->isHaveFinishFileOperation(); }
    void operationFinishFile() override {
        if (!recordStore_) {
            task_->operationFinishFile();
            return;
        }
        KestDBBase::Transaction t(*recordStore_);
        task_->operationFinishFile();
        t.Commit();
    }
    void RecordIn(KestDBBase& store) { recordStore_ = &store; }
    bool IsSuc() const override { return task_->IsSuc(); }
    bool IsError() const override { return task_->IsError(); }
    bool IsWebException() const override { return task_->IsWebException(); }
    std::string GetMsg() const override { return task_->GetMsg(); }
    const std::string& SaveDir() const override { return task_->saveDir; }
    int64_t TotalSize() const override { return task_->GetTotalSize(); }
    int64_t GetDownloadedSize() const override { return task_->GetDownloadedSize(); }
    int64_t GetDownloadCount() const override { return task_->GetDownloadCount(); }
    int64_t GetTotalCount() const override { return task_->GetTotalCount(); }
    bool NeedCallback(int64_t nowMs) const override { return task_->NeedCallback(nowMs); }
    PollState Poll(int64_t nowMs) const override {
        const DownloadTask::PollState s = task_->Poll(nowMs);
        return {s.callbacked, s.haveFinished, s.suc, s.error, s.webException, s.needCallback};
    }
    int64_t GetSpeed(int64_t nowMs) override { return task_->GetSpeed(nowMs); }
    void SetLastCallbackSize(int64_t size) override { task_->SetLastCallbackSize(size); }
    void SetLastCallbackTimeStamp(int64_t ms) override { task_->SetLastCallbackTimeStamp(ms); }
    void OnDownloadSuc(const std::string& saveDir) override {
        if (task_->onDownloadSuc) task_->onDownloadSuc(saveDir);
    }
    void OnDownloadError(const std::string& msg) override {
        if (task_->onDownloadError) task_->onDownloadError(msg);
    }
    void OnDownloadIng(int64_t downloaded, int64_t total, int64_t files, int64_t totalFiles, int64_t speed) override {
        if (task_->onDownloadIng) task_->onDownloadIng(downloaded, total, files, totalFiles, speed);
    }
    DownloadTask& Task() { return *task_; }
    DownloadManager& Manager() { return manager_; }

private:
    std::shared_ptr<DownloadTask> task_;
    DownloadManager manager_;
    KestDBBase* recordStore_ = nullptr;
};
