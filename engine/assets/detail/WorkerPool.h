// Background threads that read and decode asset files. Tasks never touch the world, the GL context
// or the store's cache; the store finishes them on the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

class WorkerTask {
public:
    virtual ~WorkerTask() = default;
    // On a worker thread, or on the main thread when the pool has no threads or the main thread waits.
    virtual void Run() = 0;
    bool Done() const { return done_.load(std::memory_order_acquire); }

private:
    friend class WorkerPool;
    std::atomic<bool> done_{false};
    bool taken_ = false;  // guarded by the pool's mutex
};

class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();  // tasks not yet started are dropped; running ones are finished first
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(std::shared_ptr<WorkerTask> task);
    // Blocks until the task is done; a task no thread has taken yet runs here at once.
    void Wait(WorkerTask& task);
    int Threads() const { return static_cast<int>(threads_.size()); }

private:
    void Loop();
    void RunTask(WorkerTask& task);

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::shared_ptr<WorkerTask>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

}  // namespace engine::detail
