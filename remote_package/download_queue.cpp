/*
 * Schedules package downloads over several queues. The manager keeps one handler per package and
 * asks the policy, which weighs the wishes of the handler's proxies, for the queue to use. That
 * queue holds the handler as waiting until fewer than ParallelCount are running, then starts it
 * with the queue's limiter. A finished handler leaves its queue, loses its map entry in the
 * manager and returns to the pool at a later step of Tick. State changes travel from the queue to
 * the manager and on to the policy. Initialize has to run before requests, since it creates the
 * policy's three queues.
 */
#include "remote_package/download_queue.h"

#include <algorithm>
#include <exception>

#include "core/failures.h"
#include "platform/engine/console.h"
#include "remote_package/debug_info_collector.h"
#include "remote_package/download_handler.h"
#include "remote_package/package_download_handler_proxy.h"
#include "remote_package/package_info.h"
#include "remote_package/package_manager.h"
#include "remote_package/spare_entries.h"

// One counter for the whole process, so queues of different managers do not share an id.
std::atomic<uint32_t> DownloadQueue::staticID{0};

namespace {

// Limiters of deleted queues (or ones a queue replaced) that running downloads still use: an
// attempt leaves the limiter it joined only when it ends. Kept here until none is left in them
// (the managers' ticks look); used on the main thread only.
std::vector<std::shared_ptr<SpeedLimiter>>& RetiredLimiters() {
    // The vector is allocated once and never destroyed, so a queue that is torn down during
    // program exit can still retire its limiter.
    static auto* const limiters = new std::vector<std::shared_ptr<SpeedLimiter>>();
    return *limiters;
}

void Retire(std::shared_ptr<SpeedLimiter> limiter) {
    // A limiter nobody has joined is not stored: the by-value pointer simply lets it go on return.
    if (limiter && limiter->MemberCount() > 0) RetiredLimiters().push_back(std::move(limiter));
}

}  // namespace

// ---- DownloadQueue ----

DownloadQueue::DownloadQueue(DownloadQueueManager* qm, PackageManager* pm, std::shared_ptr<SpeedLimiter> limiter)
    : id(staticID++), queueManager(qm), packageManager(pm), speedLimiter(std::move(limiter)) {}

DownloadQueue::~DownloadQueue() {
    // The queue's limiter goes with it: its handlers join no new attempt to it, and it is kept by
    // the manager until the attempts that joined it have left it.
    for (const Handler& h : downloadHandlerMap) Forget(*h);
    for (const Handler& h : downloadingHandlerMap) Forget(*h);
    // Has to come after the Forget loops: Forget compares a handler's limiter with speedLimiter,
    // which is empty once it has been moved out.
    Retire(std::move(speedLimiter));
}

// Cuts the handler's links to this queue but leaves the two lists alone, so it can be called while
// walking them. Both links are tested first, because the handler may already belong to another
// queue or use another limiter, and those must stay.
void DownloadQueue::Forget(PackageDownloadHandler& h) const {
    if (h.currentDownloadQueue == this) h.currentDownloadQueue = nullptr;
    // Its job may outlive the queue (a pending start, a retry): a later attempt joins the limiter
    // of the queue that dispatches it next, else the scheduler's.
    if (h.SpeedLimit() == speedLimiter.get()) h.SetSpeedLimit(nullptr);
}

const char* DownloadQueue::StateName(QueueState s) {
    switch (s) {
        case QueueState::Idle: return "Idle";
        case QueueState::Paused: return "Paused";
        case QueueState::Downloading: return "Downloading";
    }
    return "?";
}

// Setting the same value again reports nothing. The new state is stored before anyone is told, and
// the manager hears of it before OnStateChanged does. If the manager's reaction changes the state
// again, the outer call passes on the latest value, not the one it was called with.
void DownloadQueue::SetState(QueueState value) {
    if (value == state) return;
    state = value;
    if (queueManager) queueManager->OnQueueStateChanged(this);
    if (OnStateChanged) {
        try {
            OnStateChanged(state);
        } catch (const std::exception& e) {
            // A failing listener is logged here so that it cannot break off the dispatch or pause
            // that changed the state.
            engine::Console::LogError(std::string("DownloadQueue OnStateChanged: ") + e.what());
        }
    }
}

bool DownloadQueue::IsWaiting(const PackageDownloadHandler* h) const {
    return std::any_of(downloadHandlerMap.begin(), downloadHandlerMap.end(), [h](const Handler& x) { return x.get() == h; });
}

bool DownloadQueue::IsDownloading(const PackageDownloadHandler* h) const {
    return std::any_of(downloadingHandlerMap.begin(), downloadingHandlerMap.end(), [h](const Handler& x) { return x.get() == h; });
}

// Queues the handler first and then dispatches, so it starts at once if a slot is free and
// otherwise waits its turn. A paused queue only stores it.
void DownloadQueue::StartRequest(const Handler& h) {
    AddToQueue(h);
    DispatchDownloadTask();
}

// Keeps a handler in one queue at a time. One that already belongs here stays where it is, waiting
// or running; a new one goes to the back, so handlers start in order of arrival.
void DownloadQueue::AddToQueue(const Handler& h) {
    if (!h) return;
    if (h->currentDownloadQueue == this) return;
    if (DownloadQueue* other = h->currentDownloadQueue) {
        other->RemoveFromQueue(h);
        // Taken out of the other queue, the transfer no longer counts against any ParallelCount,
        // so it is paused until this queue gives it a slot.
        if (!h->isStopping) h->Pause();
        // Pausing reports to receivers, which may already have put the handler into this queue.
        // Without this test it would be listed twice and started twice.
        if (IsWaiting(h.get())) {
            h->currentDownloadQueue = this;
            return;
        }
    }
    downloadHandlerMap.push_back(h);
    h->currentDownloadQueue = this;
}

// Harmless for a handler in neither list. It starts no replacement, which is left to the caller.
// The argument must not refer to an element of these lists, since it is still used after the
// erase.
void DownloadQueue::RemoveFromQueue(const Handler& h) {
    if (!h) return;
    if (auto it = std::find(downloadHandlerMap.begin(), downloadHandlerMap.end(), h); it != downloadHandlerMap.end())
        downloadHandlerMap.erase(it);
    if (auto it = std::find(downloadingHandlerMap.begin(), downloadingHandlerMap.end(), h); it != downloadingHandlerMap.end())
        downloadingHandlerMap.erase(it);
    Forget(*h);
}

// The handler may sit in a queue other than this one, for instance after its proxies changed their
// wish. It is removed before Stop, so whatever Stop triggers finds it already gone. This queue
// then dispatches, and the one it left is checked for being empty.
void DownloadQueue::StopRequest(const Handler& h) {
    if (!h) return;
    DownloadQueue* current = h->currentDownloadQueue;
    if (current) current->RemoveFromQueue(h);
    h->Stop();
    DispatchDownloadTask();
    if (current) current->IdleWhenEmpty();
}

void DownloadQueue::IdleWhenEmpty() {
    // A queue left with nothing running reads Idle, or it would keep the lower queues paused.
    if (state != QueueState::Downloading || !downloadingHandlerMap.empty()) return;
    // Tried before going Idle: if handlers are waiting they take over, and the queue stays
    // Downloading without reporting a change in between.
    DispatchDownloadTask();
    if (downloadingHandlerMap.empty()) SetState(QueueState::Idle);
}

// Acts on the handler's combined wish, not on the one proxy that asked. If one proxy pauses while
// another still wants the package, the expected state is Downloading and the transfer goes on.
void DownloadQueue::PauseRequest(const Handler& h) {
    if (!h) return;
    switch (h->ExpectState()) {
        // A paused handler leaves its queue entirely instead of holding a slot, so resuming it
        // means queueing again at the back. If others are still running, the next Tick fills the
        // freed slot at the latest.
        case DownloadState::Paused: {
            DownloadQueue* current = h->currentDownloadQueue;
            if (current) current->RemoveFromQueue(h);
            if (!h->isStopping) h->Pause();
            if (current) current->IdleWhenEmpty();
            break;
        }
        case DownloadState::Downloading:
            // Moves the handler if the remaining wishes now point to this queue; if it is already
            // here, nothing changes.
            AddToQueue(h);
            DispatchDownloadTask();
            break;
        default: break;
    }
}

// Does nothing unless the combined wish is Downloading. A handler that a pause took out of its
// queue gets back in through AddToQueue.
void DownloadQueue::ResumeRequest(const Handler& h) {
    if (!h || h->ExpectState() != DownloadState::Downloading) return;
    AddToQueue(h);
    DispatchDownloadTask();
}

void DownloadQueue::ChangeResquest(const Handler& h) {
    if (!h) return;
    switch (h->ExpectState()) {
        case DownloadState::Stoped:
            // The manager drops its map entry before the stop, so a request for the same package
            // made while Stop reports gets a fresh handler instead of this one.
            if (queueManager) queueManager->OnDownloadCompleted(h);
            StopRequest(h);
            break;
        case DownloadState::Paused: PauseRequest(h); break;
        case DownloadState::Downloading:
            AddToQueue(h);
            DispatchDownloadTask();
            break;
        default: break;
    }
}

// The state is set first, so a dispatch triggered while the handlers are being paused returns
// without starting new ones. The paused handlers stay in the running list and keep their slots for
// Resume.
void DownloadQueue::Pause() {
    SetState(QueueState::Paused);
    // A copy: pausing reports to receivers, which may change the queues.
    const std::vector<Handler> running = downloadingHandlerMap;
    for (const Handler& h : running)
        if (!h->isStopping) h->Pause();
}

void DownloadQueue::Resume() {
    // Dispatching is refused while Paused, so the state has to change before the last line. A
    // queue that is already Downloading keeps its state and reports nothing.
    SetState(state == QueueState::Downloading ? QueueState::Downloading : QueueState::Idle);
    const std::vector<Handler> running = downloadingHandlerMap;
    // Only handlers that are really paused are resumed, so calling Resume on a queue that was not
    // paused does not disturb its transfers.
    for (const Handler& h : running)
        if (!h->isStopping && h->IsPuased) h->Resume();
    DispatchDownloadTask();
}

void DownloadQueue::OnDownloadCompleted(const Handler& h) {
    if (packageManager) packageManager->MainThreadGuard();
    // Done before the manager is told, so the slot is already free and the handler has no queue
    // when it is put up for recycling.
    RemoveFromQueue(h);
    if (queueManager) queueManager->OnDownloadCompleted(h);
    // With others still running, dispatch may refill the slot right away. After the last one the
    // queue reports Idle, and waiting handlers start from a later dispatch, such as the next Tick.
    if (!downloadingHandlerMap.empty()) DispatchDownloadTask();
    else SetState(QueueState::Idle);
}

// Only running handlers are stopped; waiting ones are just let go. The loop uses a copy because
// Stop may lead back into this queue and change the running list.
void DownloadQueue::StopAll() {
    const std::vector<Handler> running = downloadingHandlerMap;
    for (const Handler& h : running) h->Stop();
    for (const Handler& h : downloadHandlerMap) Forget(*h);
    for (const Handler& h : downloadingHandlerMap) Forget(*h);
    downloadHandlerMap.clear();
    downloadingHandlerMap.clear();
}

// Catches what no request triggered, such as a slot freed by a pause while other handlers were
// still running.
void DownloadQueue::Tick(float) { DispatchDownloadTask(); }

// Fills free slots from the front of the waiting list. With ParallelCount 3, one running and four
// waiting, two are started and two go on waiting.
void DownloadQueue::DispatchDownloadTask() {
    if (state == QueueState::Paused || downloadHandlerMap.empty()) return;
    bool started = false;
    // Both sizes are read again on each pass, because a handler that completes inside Start frees
    // its slot at once and the next one may take it.
    while (downloadingHandlerMap.size() < ParallelCount && !downloadHandlerMap.empty()) {
        Handler h = downloadHandlerMap.front();
        downloadHandlerMap.pop_front();
        // Listed as running before Start, so that a completion inside Start finds it there and can
        // remove it.
        downloadingHandlerMap.push_back(h);
        // Has to be set before Start, since an attempt joins its limiter when it begins and keeps
        // it until it ends.
        h->SetSpeedLimit(speedLimiter.get());
        started = true;
        // It may complete at once (already downloaded) and call back into this queue.
        h->Start();
        // Something Start reported may have paused this queue. Returning here leaves the rest
        // waiting and keeps the Paused state from being overwritten below.
        if (state == QueueState::Paused) return;
    }
    // A handler that completed inside Start leaves nothing running: the queue is then Idle, not
    // Downloading, or it would hold the lower queues paused with nothing to download.
    if (started) SetState(downloadingHandlerMap.empty() ? QueueState::Idle : QueueState::Downloading);
}

void DownloadQueue::SetSpeedLimiter(std::shared_ptr<SpeedLimiter> limiter) {
    // The old limiter is held here until the running handlers, which store plain pointers, have
    // been given the new one. Waiting handlers need no update, since dispatch sets theirs. Setting
    // the same limiter again skips the retiring.
    std::shared_ptr<SpeedLimiter> old = std::move(speedLimiter);
    speedLimiter = std::move(limiter);
    for (const Handler& h : downloadingHandlerMap) h->SetSpeedLimit(speedLimiter.get());
    if (old != speedLimiter) Retire(std::move(old));
}

void DownloadQueue::WriteDebugInfo(DebugInfoCollector& c) const {
    // The figure after total counts waiting handlers only: with two waiting and three running it
    // prints total:2,downloading:3.
    c.Write(std::string("DownloadQueue:state:") + StateName(state) + ",parallel:" + std::to_string(ParallelCount) +
            ",speed:" + std::to_string(Speed()) + ",total:" + std::to_string(downloadHandlerMap.size()) +
            ",downloading:" + std::to_string(downloadingHandlerMap.size()));
    c.IncIndentLevel();
    for (const Handler& h : downloadingHandlerMap) {
        c.WriteLine(h->PackagePath());
        c.IncIndentLevel();
        h->WriteDebugInfo(c);
        c.DecIndentLevel();
    }
    c.DecIndentLevel();
}

// ---- policies ----

void DownloadPolicy::Initialize() {
    for (const auto& q : {LoadQueue, NormalQueue, SilentQueue})
        if (q) q->ParallelCount = 5;
}

// Picks the queue from the wishes of the proxies that share the winning state. If that state is
// Downloading, a Downloading proxy that asks for Normal decides, even when a Paused one asks for
// Load.
DownloadQueue* DownloadPolicy::GetCurrentDownloadQueue(const Handler& h) {
    if (!h) return nullptr;
    // One walk: the largest wish (the handler's expected state) and, per wish, whether a proxy of
    // that wish asks for the Load or the Normal queue.
    constexpr int kStates = 5;
    // Turns a state into an array index from 0 to 4; an unlisted value falls back to 0, so the
    // arrays are never read out of range.
    auto slot = [](DownloadState s) {
        switch (s) {
            case DownloadState::None: return 0;
            case DownloadState::Stoped: return 1;
            case DownloadState::Completed: return 2;
            case DownloadState::Paused: return 3;
            case DownloadState::Downloading: return 4;
        }
        return 0;
    };
    bool load[kStates] = {}, normal[kStates] = {};
    bool any = false;
    DownloadState expect = DownloadState::None;
    // Plain reads of each proxy's state and wish: done under the list's lock, without a snapshot.
    h->Proxys().ReadEach([&](PackageDownloadHandlerProxy* p) {
        const DownloadState s = p->State();
        any = true;
        if (static_cast<int32_t>(s) > static_cast<int32_t>(expect)) expect = s;
        DownloadQueue* wish = p->ExpectQueue();
        // A proxy without a wish still counts towards the expected state but marks no queue.
        if (!wish) return;
        if (wish == LoadQueue.get()) load[slot(s)] = true;
        else if (wish == NormalQueue.get()) normal[slot(s)] = true;
    });
    // Without proxies there is no queue to choose, and the callers then leave the handler alone.
    if (!any) return nullptr;
    // Load wins over Normal within the same state. Anything else ends in the silent queue,
    // including a wish for a queue that is neither of the two.
    if (load[slot(expect)]) return LoadQueue.get();
    if (normal[slot(expect)]) return NormalQueue.get();
    return SilentQueue.get();
}

int DownloadPolicy::Speed() const { return queueManager ? queueManager->Speed() : SpeedLimiter::kUnlimited; }

void DownloadPolicy::SetSpeed(int value) {
    if (queueManager) queueManager->SetSpeed(value);
}

// Lets a downloading queue hold back the lower ones: Load pauses Normal and Silent, and Normal
// pauses Silent. It does nothing until all three queues exist.
void DownloadPolicy::ApplyPreemption() {
    if (!LoadQueue || !NormalQueue || !SilentQueue) return;
    if (LoadQueue->State() == DownloadQueue::QueueState::Downloading) {
        NormalQueue->Pause();
        SilentQueue->Pause();
        return;
    }
    NormalQueue->Resume();
    // Read only after Normal's Resume, which may itself dispatch and turn the queue to
    // Downloading.
    if (NormalQueue->State() == DownloadQueue::QueueState::Downloading) SilentQueue->Pause();
    else SilentQueue->Resume();
}

// Three at a time per queue, so up to nine over the three queues if none is paused.
void DefaultDownloadPolicy::Initialize() {
    for (const auto& q : {LoadQueue, NormalQueue, SilentQueue})
        if (q) q->ParallelCount = 3;
}

// One policy object for the whole process, which therefore outlives any manager that uses it.
const std::shared_ptr<VDMDownloadPolicy>& VDMDownloadPolicy::Instance() {
    static const std::shared_ptr<VDMDownloadPolicy> instance = std::make_shared<VDMDownloadPolicy>();
    return instance;
}

void VDMDownloadPolicy::Initialize() {
    for (const auto& q : {LoadQueue, NormalQueue, SilentQueue})
        if (q) q->ParallelCount = 5;
}

// Limits the normal queue only; the load and silent queues keep their own speed.
void VDMDownloadPolicy::SetSpeedLimit(int speed) {
    if (NormalQueue) NormalQueue->SetSpeed(speed);
}

// ---- DownloadQueueManager ----

DownloadQueueManager::DownloadQueueManager(PackageManager* pm, std::shared_ptr<DownloadPolicy> policy)
    : Policy(std::move(policy)),
      packageManager(pm),
      speedLimiter(std::make_shared<SpeedLimiter>()),
      packageDownloadHandlerPool(5, [pm] { return std::make_shared<PackageDownloadHandler>(pm); }) {}

DownloadQueueManager::~DownloadQueueManager() {
    // Queues (and a policy shared beyond this manager) forget their handlers and this manager.
    for (auto& [id, q] : downloadQueues) q->StopAll();
    if (Policy) {
        // A shared policy may have been taken over by another manager's Initialize in the
        // meantime. Its queues are then not this manager's to clear.
        if (Policy->queueManager == this) {
            Policy->queueManager = nullptr;
            Policy->LoadQueue.reset();
            Policy->NormalQueue.reset();
            Policy->SilentQueue.reset();
        }
    }
    packageDownloadHandlers.clear();
}

void DownloadQueueManager::Initialize() {
    if (!Policy) Policy = std::make_shared<DefaultDownloadPolicy>();
    Policy->queueManager = this;
    Policy->packageManager = packageManager;
    Policy->LoadQueue = CreateDownloadQueue();
    Policy->NormalQueue = CreateDownloadQueue();
    Policy->SilentQueue = CreateDownloadQueue();
    // Comes last because it sets ParallelCount on the three queues and skips those that do not
    // exist.
    Policy->Initialize();
}

void DownloadQueueManager::Release() {
    if (Policy) Policy->Release();
}

// Each queue gets a limiter of its own, which is in turn placed under the manager's limiter. The
// map shares ownership of the queue with the caller.
std::shared_ptr<DownloadQueue> DownloadQueueManager::CreateDownloadQueue() {
    auto limiter = std::make_shared<SpeedLimiter>();
    limiter->SetSpeedLimit(speedLimiter.get());
    auto q = std::make_shared<DownloadQueue>(this, packageManager, std::move(limiter));
    downloadQueues[q->ID()] = q;
    return q;
}

// Returns false for an unknown id. If the map held the last reference, the queue's destructor lets
// its handlers go and retires its limiter.
bool DownloadQueueManager::DeleteDownloadQueue(uint32_t id) { return downloadQueues.erase(id) > 0; }



// The result is not owned by the caller and is valid only while the queue exists; it is null for
// an unknown id.
DownloadQueue* DownloadQueueManager::GetDownloadQueue(uint32_t id) const {
    auto it = downloadQueues.find(id);
    return it == downloadQueues.end() ? nullptr : it->second.get();
}

void DownloadQueueManager::DefaultExpectQueue(PackageDownloadHandlerProxy* proxy) const {
    // Stored directly: the setter would ask for a change while the proxy reads Downloading.
    if (!proxy->ExpectQueue() && Policy && Policy->NormalQueue) proxy->StoreExpectQueue(Policy->NormalQueue.get());
}

void DownloadQueueManager::StartRequest(PackageDownloadHandlerProxy* proxy) {
    if (packageManager) packageManager->MainThreadGuard();
    if (!proxy) return;
    DefaultExpectQueue(proxy);
    Handler h = GeOrCreateDownloadHandler(proxy->Package(), true);
    // Must come before the queue is chosen: the policy walks the handler's proxies and returns
    // null when there are none. Fails earlier if the proxy has no package, as a handler has to be
    // created.
    h->AddProxy(proxy);
    if (DownloadQueue* q = GetCurrentDownloadQueue(h)) q->StartRequest(h);
}

void DownloadQueueManager::PauseRequest(PackageDownloadHandlerProxy* proxy) {
    if (packageManager) packageManager->MainThreadGuard();
    if (!proxy) return;
    DefaultExpectQueue(proxy);
    // Creates nothing: a package without a handler has no download to pause.
    if (Handler h = GeOrCreateDownloadHandler(proxy->Package(), false))
        if (DownloadQueue* q = GetCurrentDownloadQueue(h)) q->PauseRequest(h);
}

void DownloadQueueManager::ResumeRequest(PackageDownloadHandlerProxy* proxy) {
    if (packageManager) packageManager->MainThreadGuard();
    if (!proxy) return;
    DefaultExpectQueue(proxy);
    if (Handler h = GeOrCreateDownloadHandler(proxy->Package(), false))
        if (DownloadQueue* q = GetCurrentDownloadQueue(h)) q->ResumeRequest(h);
}

void DownloadQueueManager::StopRequest(PackageDownloadHandlerProxy* proxy) {
    if (!proxy) return;
    if (Handler h = GeOrCreateDownloadHandler(proxy->Package(), false)) {
        // Withdraws this proxy only. If others still want the package, the download goes on
        // according to their wishes.
        h->RemoveProxy(proxy);
        ChangeDownloadHandler(h);
    }
}

void DownloadQueueManager::ChangeResquest(PackageDownloadHandlerProxy* proxy) {
    if (packageManager) packageManager->MainThreadGuard();
    if (!proxy) return;
    DefaultExpectQueue(proxy);
    if (Handler h = GeOrCreateDownloadHandler(proxy->Package(), false)) ChangeDownloadHandler(h);
}

void DownloadQueueManager::ChangeDownloadHandler(const Handler& h) {
    if (!h) return;
    if (h->ProxyCount() > 0) {
        if (DownloadQueue* q = GetCurrentDownloadQueue(h)) q->ChangeResquest(h);
        return;
    }
    // Nobody wants the package any more. A handler in no queue, for instance after a pause, is
    // released directly.
    if (DownloadQueue* current = h->currentDownloadQueue) current->StopRequest(h);
    else OnDownloadCompleted(h);
}

DownloadQueueManager::Handler DownloadQueueManager::GeOrCreateDownloadHandler(const std::shared_ptr<PackageInfo>& package,
                                                                              bool create) {
    if (!package) {
        if (create) throw core::ArgumentException("通过不存在的 PackageInfo 获取下载信息");
        return nullptr;
    }
    // The key is the address of the PackageInfo, so two objects describing the same package would
    // get separate handlers.
    if (auto it = packageDownloadHandlers.find(package.get()); it != packageDownloadHandlers.end()) return it->second;
    if (!create) return nullptr;
    Handler h = packageDownloadHandlerPool.Spwan();
    h->SetPackage(package);
    if (const auto [entry, made] = spare_entries::TryEmplace(packageDownloadHandlers, spareHandlerEntries, package.get()); made)
        entry->second = h;
    return h;
}

// Takes the entry out as a map node so that it can be reused for a later package. The handler is
// reset first, or the spare node would keep it alive. The iterator is invalid afterwards.
void DownloadQueueManager::ForgetHandlerEntry(HandlerMap::iterator it) {
    HandlerMap::node_type node = packageDownloadHandlers.extract(it);
    node.mapped().reset();
    spare_entries::Keep(spareHandlerEntries, std::move(node), kSpareHandlerEntries);
}

DownloadQueue* DownloadQueueManager::GetCurrentDownloadQueue(const Handler& h) {
    return Policy ? Policy->GetCurrentDownloadQueue(h) : nullptr;
}

void DownloadQueueManager::OnDownloadCompleted(const Handler& h) {
    if (!h) return;
    if (const std::shared_ptr<PackageInfo> pkg = h->Package()) {
        auto it = packageDownloadHandlers.find(pkg.get());
        // A newer handler may have taken the entry for this package, and that one must stay.
        if (it != packageDownloadHandlers.end() && it->second == h) ForgetHandlerEntry(it);
    }
    std::lock_guard<std::mutex> g(recycleLock);
    // A handler can arrive here twice, for example from ChangeResquest and again when its job
    // ends. Listed twice, it would enter the pool twice and could be handed out to two packages.
    if (std::find(recycleOnTick.begin(), recycleOnTick.end(), h) == recycleOnTick.end()) recycleOnTick.push_back(h);
}

void DownloadQueueManager::OnQueueStateChanged(DownloadQueue* queue) {
    if (Policy) Policy->OnQueueStateChanged(queue);
}

void DownloadQueueManager::StopAll() {
    std::vector<std::shared_ptr<DownloadQueue>> queues;
    // Copied because stopping reports to receivers, which may create or delete queues during the
    // walk.
    for (auto& [id, q] : downloadQueues) queues.push_back(q);
    for (const auto& q : queues) q->StopAll();
    // The handlers go back to the pool at the next tick instead of being freed here: a stopped job's
    // transfer may still be reporting progress to its handler from a download thread.
    {
        std::lock_guard<std::mutex> g(recycleLock);
        // Leaves empty pointers in the map; the loop below then clears the entries and keeps their
        // nodes as spares.
        for (auto& [package, h] : packageDownloadHandlers) recycleOnTick.push_back(std::move(h));
    }
    while (!packageDownloadHandlers.empty()) ForgetHandlerEntry(packageDownloadHandlers.begin());
}

std::size_t DownloadQueueManager::RecycleWaiting() const {
    std::lock_guard<std::mutex> g(recycleLock);
    return recycleOnTick.size();
}

void DownloadQueueManager::Tick(float deltaTime) {
    if (Policy) Policy->Tick(deltaTime);
    speedLimiter->Tick(deltaTime);
    // The list is shared by all managers, so the tick of any one of them frees limiters that no
    // attempt is using any more.
    std::erase_if(RetiredLimiters(), [](const std::shared_ptr<SpeedLimiter>& l) { return l->MemberCount() == 0; });
    tickQueues.clear();
    // The copies keep each queue alive and the walk valid if a tick adds or deletes queues. They
    // are cleared right after, so a deleted queue is not held until the next tick.
    for (auto& [id, q] : downloadQueues) tickQueues.push_back(q);
    for (const auto& q : tickQueues) q->Tick(deltaTime);
    tickQueues.clear();
    // Recycling comes last, when the queue calls that may have finished a handler have returned.
    // The lock is held throughout and is not re-entrant, so recycling a handler must not lead back
    // into OnDownloadCompleted.
    std::lock_guard<std::mutex> g(recycleLock);
    while (!recycleOnTick.empty()) {
        Handler h = std::move(recycleOnTick.back());
        recycleOnTick.pop_back();
        packageDownloadHandlerPool.Recycle(std::move(h));
    }
}

// Writes the policy first and then each queue under its id, one indent level deeper; each increase
// is matched by a decrease so that the caller's level is restored.
void DownloadQueueManager::WriteDebugInfo(DebugInfoCollector& c) const {
    c.Write("QueueManager:speed:" + std::to_string(Speed()) + ",QueueCount:" + std::to_string(downloadQueues.size()));
    c.IncIndentLevel();
    if (Policy) {
        c.Write(Policy->TypeName());
        c.IncIndentLevel();
        Policy->WriteDebugInfo(c);
        c.DecIndentLevel();
    }
    for (const auto& [id, q] : downloadQueues) {
        c.WriteLine(std::to_string(id));
        c.IncIndentLevel();
        q->WriteDebugInfo(c);
        c.DecIndentLevel();
    }
    c.DecIndentLevel();
}
