/*
 * Runs queued tasks on background threads in the order they were submitted. Submit wakes one
 * thread; Loop takes the front task, marks it taken and runs it outside the lock. A caller waiting
 * for a task nobody has taken runs it itself, so waiting also works with zero threads. One mutex
 * guards the queue, the stop flag and the taken marks.
 */
#include "engine/assets/detail/WorkerPool.h"

#include <algorithm>

namespace engine::detail {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void WorkerPool::Submit(std::shared_ptr<WorkerTask> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::RunTask(WorkerTask& task) {
    task.Run();
    {
        // Set under the mutex, so a waiter can't check the flag, miss the notify and then sleep
        // forever.
        std::lock_guard lock(mutex_);
        task.done_.store(true, std::memory_order_release);
    }
    finished_.notify_all();
}

void WorkerPool::Wait(WorkerTask& task) {
    std::unique_lock lock(mutex_);
    if (task.Done()) return;
    if (!task.taken_) {
        // Nobody has started it: run it here rather than wait behind the queue.
        auto it = std::find_if(queue_.begin(), queue_.end(), [&](auto& t) { return t.get() == &task; });
        // The queue may hold the last reference; this copy keeps the task alive while it runs.
        std::shared_ptr<WorkerTask> keep;
        if (it != queue_.end()) {
            keep = *it;
            queue_.erase(it);
        }
        task.taken_ = true;
        lock.unlock();
        RunTask(task);
        return;
    }
    finished_.wait(lock, [&] { return task.Done(); });
}

void WorkerPool::Loop() {
    for (;;) {
        std::shared_ptr<WorkerTask> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            task = std::move(queue_.front());
            queue_.pop_front();
            task->taken_ = true;
        }
        RunTask(*task);
    }
}

}  // namespace engine::detail
