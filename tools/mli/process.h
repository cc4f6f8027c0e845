// The platform seams of the tool: terminal detection, the broken-pipe
// signal, private temporary files and worker processes. Everything POSIX-only
// lives in process.cpp behind these calls, with a fallback for Windows
// (workers run one after another there).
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

// Creates a new file with a unique name starting with `prefix` (a path and
// the start of a file name) for writing; the name taken is stored in
// `path`. Null on failure, with errno set.
std::FILE* CreateUniqueFile(const std::string& prefix, std::string& path);

// Runs `task(i, output, result)` for every i below `count` in up to `jobs`
// worker processes at once, each task with two fresh anonymous files, and
// hands them to `deliver(i, output, result)` here, rewound, in the order of
// i. `deliver` returns false to stop: no more tasks start. Each task runs in
// its own process, so process-wide state (the toolkit's) starts as it is
// here. Without worker processes the tasks run here one after another.
using WorkerTask = std::function<void(std::size_t index, std::FILE* output, std::FILE* result)>;
using WorkerDelivery = std::function<bool(std::size_t index, std::FILE* output, std::FILE* result)>;
void RunInWorkers(std::size_t count, int jobs, const WorkerTask& task,
                  const WorkerDelivery& deliver);
