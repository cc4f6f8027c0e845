// Work spread over threads, one item at a time. Results must go to places
// chosen by the item's index, never by the thread, so that the output is the
// same whatever the number of threads.
#pragma once

#include <cstddef>
#include <functional>

// Threads to use for `requested` (0: one per hardware thread).
unsigned ThreadCount(unsigned requested);

// Calls work(i) for every i below count, on up to `threads` threads.
void ParallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work);
