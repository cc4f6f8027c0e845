// The list of temporary files and the signal handler that removes them.
// The handler may run at any instruction, so everything it touches is a
// fixed table of atomics and characters, and it calls only unlink, kill,
// waitpid and raise.
#include "output/temporaries.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <new>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Each process holds a few at once (an output, a companion, a copy of
// standard input); this is room for the largest pool of workers.
constexpr int kSlots = 1024;
constexpr std::size_t kPathRoom = 4096;
constexpr int kCaught[] = {SIGINT, SIGTERM,
#if !defined(_WIN32)
                           SIGHUP
#endif
};

struct Slot {
  std::atomic<long> owner;  // 0 free, -1 being filled, else the process id
  char path[kPathRoom];
};
static_assert(std::atomic<long>::is_always_lock_free, "the handler reads owners");

Slot* table = nullptr;
long tableMaker = 0;  // the process that made the table, the pool's parent
std::atomic<SignalHook> hook{nullptr};

long ThisProcess() {
#if defined(_WIN32)
  return _getpid();
#else
  return getpid();
#endif
}

void Unlink(const char* path) {
#if defined(_WIN32)
  _unlink(path);
#else
  unlink(path);
#endif
}

Slot* Table() {
  if (table != nullptr) return table;
#if defined(_WIN32)
  table = new (std::nothrow) Slot[kSlots]();
#else
  // Pages are only touched as slots are used; shared with forked workers.
  void* memory = mmap(nullptr, sizeof(Slot) * kSlots, PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory != MAP_FAILED) {
    table = static_cast<Slot*>(memory);
    for (int i = 0; i < kSlots; ++i) new (&table[i]) Slot{};
  }
#endif
  tableMaker = ThisProcess();
  return table;
}

// The parent removes every process's temporaries (its workers are ended
// by then); a worker only its own.
void RemoveListed(long who) {
  if (table == nullptr) return;
  for (int i = 0; i < kSlots; ++i) {
    const long owner = table[i].owner.load();
    if (owner > 0 && (who == 0 || owner == who)) {
      Unlink(table[i].path);
      table[i].owner.store(0);
    }
  }
}

void OnSignal(int signal) {
  const bool parent = ThisProcess() == tableMaker;
  if (parent) {
    if (SignalHook run = hook.load(); run != nullptr) run(signal);
  }
  RemoveListed(parent ? 0 : ThisProcess());
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporariesOnSignals() {
  Table();
  for (const int caught : kCaught) {
#if defined(_WIN32)
    std::signal(caught, OnSignal);
#else
    struct sigaction action {};
    sigaction(caught, nullptr, &action);
    if (action.sa_handler == SIG_IGN) continue;  // nohup and the like keep their choice
    action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (const int other : kCaught) sigaddset(&action.sa_mask, other);
    sigaction(caught, &action, nullptr);
#endif
  }
}

void SetSignalHook(SignalHook run) {
  hook.store(run);
}

void BecomeWorkerProcess() {
  hook.store(nullptr);
}

bool ListTemporary(const std::string& path) {
  Slot* slots = Table();
  if (slots == nullptr || path.size() >= kPathRoom) return false;
  for (int i = 0; i < kSlots; ++i) {
    long free = 0;
    if (!slots[i].owner.compare_exchange_strong(free, -1)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].owner.store(ThisProcess());
    return true;
  }
  return false;
}

void UnlistTemporary(const std::string& path) {
  if (table == nullptr) return;
  const long self = ThisProcess();
  for (int i = 0; i < kSlots; ++i) {
    if (table[i].owner.load() == self && path == table[i].path) {
      table[i].owner.store(0);
      return;
    }
  }
}

void RemoveTemporariesOf(long processId) {
  if (processId > 0) RemoveListed(processId);
}

#if defined(_WIN32)
SignalsHeld::SignalsHeld() = default;
SignalsHeld::~SignalsHeld() = default;
#else
SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (const int caught : kCaught) sigaddset(&held, caught);
  pthread_sigmask(SIG_BLOCK, &held, &saved_);
}
SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}
#endif
