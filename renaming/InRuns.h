#pragma once
#include <QThread>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// work(first, end) over runs of the items 0 to count, each run on a thread of
// its own and the first on this one, at least itemsPerThread items a run so
// that a thread pays for its start. A thread the system would not start
// leaves its run to this one. work must not throw.
template <typename Work>
void InRuns(std::size_t count, std::size_t itemsPerThread, const Work& work)
{
    constexpr std::size_t mostThreads = 16;
    const std::size_t cores = static_cast<std::size_t>(std::max(1, QThread::idealThreadCount()));
    const std::size_t runCount =
        std::max<std::size_t>(1, std::min({cores, mostThreads, count / std::max<std::size_t>(1, itemsPerThread)}));
    const auto first = [count, runCount](std::size_t r) { return count * r / runCount; };
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<char> done(runCount, 0);
    for (std::size_t r = 1; r < runCount; ++r) {
        threads.emplace_back(QThread::create([&work, &done, first, r] {
            work(first(r), first(r + 1));
            done[r] = 1;
        }));
        threads.back()->start();
    }
    work(first(0), first(1));
    for (const auto& thread : threads)
        thread->wait();
    for (std::size_t r = 1; r < runCount; ++r)
        if (!done[r])
            work(first(r), first(r + 1));
}
