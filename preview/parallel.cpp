// A shared counter hands out the items; each thread takes the next one.
#include "preview/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Threads claim item indices from an atomic counter until it reaches the count, with the calling
// thread working beside the pool. ParallelFor returns after joining the pool, so `work` may refer
// to the caller's locals.
unsigned ThreadCount(unsigned requested) {
  if (requested != 0) return requested;
  // hardware_concurrency may return 0 when the number is unknown.
  return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, unsigned threads,
                 const std::function<void(std::size_t)>& work) {
  const std::size_t workers = std::min<std::size_t>(ThreadCount(threads), count);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto run = [&] {
    for (std::size_t i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(run);
  run();
  for (std::thread& thread : pool) thread.join();
}
