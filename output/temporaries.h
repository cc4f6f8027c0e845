// Every temporary file the tools make (an output before its rename, a
// companion of a .gltf, the private copy of standard input) is listed here
// while it exists, so that an error, a signal or a worker that died never
// leaves one behind. The list lives in memory shared with the worker
// processes, which are forked after it is made: the parent can remove what
// a worker killed outright left.
#pragma once

#include <string>

#if !defined(_WIN32)
#include <signal.h>
#endif

// Catches SIGINT, SIGTERM and SIGHUP (those not ignored): the handler runs
// the hook set below, removes every listed temporary and ends the process
// by the same signal, so that the shell sees 128 + signal. Call once, early.
void RemoveTemporariesOnSignals();

// Runs in the signal handler before the temporaries are removed: the
// worker pool stops its workers there. Must be async-signal-safe.
using SignalHook = void (*)(int signal);
void SetSignalHook(SignalHook hook);

// A process forked to do work calls this first: its own signal then removes
// only its own temporaries, and the parent's hook is not run in it.
void BecomeWorkerProcess();

// Lists `path`; false when the list is full or the path too long.
bool ListTemporary(const std::string& path);
// Takes `path` off the list (it was renamed or removed).
void UnlistTemporary(const std::string& path);
// Removes the listed temporaries of a process that ended (a worker).
void RemoveTemporariesOf(long processId);

// Blocks the caught signals while a temporary is made or committed and
// listed or unlisted, so that the list and the files never disagree.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

#if !defined(_WIN32)
 private:
  sigset_t saved_;
#endif
};
