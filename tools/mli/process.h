// The platform seams of the tool: terminal detection, the broken-pipe
// signal, anonymous temporary files and the pool of worker processes.
// Everything POSIX-only lives in process.cpp behind these calls, with a
// fallback for Windows (tasks run one after another there).
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

bool IsTerminal(std::FILE* stream);

// A write to a closed pipe then fails with an error instead of ending the
// process, so that the tool can tell a reader that stopped early.
void IgnoreBrokenPipe();
bool IsBrokenPipe(int error);

// An anonymous temporary file, removed when closed; null on failure.
std::FILE* OpenAnonymousFile();

// What one task left for its delivery.
struct WorkerOutput {
  bool ran = false;           // false: the task could not run, or its worker died
  std::string result;         // what the task returned
  std::string bytes;          // what it wrote, when that was small
  std::FILE* rest = nullptr;  // otherwise what it wrote, rewound (closed after delivery)
};

// Runs `task(i, output)` for every i below `count` in a pool of up to `jobs`
// long-lived worker processes, each taking the next task when it is done
// with one, and hands what each wrote and returned to `deliver(i, output)`
// here, in the order of i. `deliver` returns false to stop: no more tasks
// start and the workers end. A worker that dies costs only its tasks (they
// are delivered as not run, its temporaries removed) and is replaced. On a
// signal the workers are signalled too (temporaries.h). Without worker
// processes the tasks run here one after another.
using WorkerTask = std::function<std::string(std::size_t index, std::FILE* output)>;
using WorkerDelivery = std::function<bool(std::size_t index, const WorkerOutput& output)>;
void RunInWorkers(std::size_t count, int jobs, const WorkerTask& task,
                  const WorkerDelivery& deliver);
