// POSIX implementations of the tool's platform seams and their Windows
// fallbacks.
#include "tools/mli/process.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <map>
#include <random>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

struct Pending {
  std::FILE* output = nullptr;
  std::FILE* result = nullptr;
  bool done = false;
};

void CloseBoth(Pending& pending) {
  if (pending.output != nullptr) std::fclose(pending.output);
  if (pending.result != nullptr) std::fclose(pending.result);
  pending.output = pending.result = nullptr;
}

bool Deliver(std::size_t index, Pending& pending, const WorkerDelivery& deliver) {
  if (pending.output == nullptr || pending.result == nullptr) {
    CloseBoth(pending);
    return deliver(index, nullptr, nullptr);
  }
  std::rewind(pending.output);
  std::rewind(pending.result);
  const bool more = deliver(index, pending.output, pending.result);
  CloseBoth(pending);
  return more;
}

void RunHere(std::size_t count, const WorkerTask& task, const WorkerDelivery& deliver) {
  for (std::size_t i = 0; i < count; ++i) {
    Pending pending{OpenAnonymousFile(), OpenAnonymousFile()};
    if (pending.output != nullptr && pending.result != nullptr) {
      task(i, pending.output, pending.result);
    }
    if (!Deliver(i, pending, deliver)) return;
  }
}

}  // namespace

#if defined(_WIN32)

bool IsTerminal(std::FILE* stream) {
  return _isatty(_fileno(stream)) != 0;
}
void IgnoreBrokenPipe() {}
// The C runtime reports a write to a pipe whose reader has gone as EINVAL;
// the pipe itself tells, as it refuses an empty write.
bool IsBrokenPipe(int error) {
  if (error == EPIPE) return true;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (error != EINVAL || GetFileType(out) != FILE_TYPE_PIPE) return false;
  DWORD written = 0;
  if (WriteFile(out, "", 0, &written, nullptr)) return false;
  const DWORD reason = GetLastError();
  return reason == ERROR_NO_DATA || reason == ERROR_BROKEN_PIPE;
}

std::FILE* OpenAnonymousFile() {
  return std::tmpfile();
}

std::FILE* CreateUniqueFile(const std::string& prefix, std::string& path) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    path = prefix + std::to_string(random()) + ".tmp";
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file != nullptr) return file;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

void RunInWorkers(std::size_t count, int, const WorkerTask& task, const WorkerDelivery& deliver) {
  RunHere(count, task, deliver);
}

#else

bool IsTerminal(std::FILE* stream) {
  return isatty(fileno(stream)) != 0;
}

void IgnoreBrokenPipe() {
  signal(SIGPIPE, SIG_IGN);
}

bool IsBrokenPipe(int error) {
  return error == EPIPE;
}

std::FILE* OpenAnonymousFile() {
  return std::tmpfile();
}

std::FILE* CreateUniqueFile(const std::string& prefix, std::string& path) {
  std::string pattern = prefix + "XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  path = pattern;
  // mkstemp makes the file private; an output gets the usual permissions.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(pattern.c_str());
  }
  return file;
}

namespace {

// Tasks may finish out of order; their files wait here until their turn.
// At most this many tasks a worker are started ahead of the next delivery,
// which bounds the open files.
constexpr std::size_t kLookAheadPerWorker = 4;

pid_t StartWorker(std::size_t index, Pending& pending, const WorkerTask& task) {
  pending.output = OpenAnonymousFile();
  pending.result = OpenAnonymousFile();
  if (pending.output == nullptr || pending.result == nullptr) return -1;
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    task(index, pending.output, pending.result);
    const bool written = std::fflush(pending.output) == 0 && std::fflush(pending.result) == 0;
    _exit(written ? 0 : 1);
  }
  return pid;
}

}  // namespace

void RunInWorkers(std::size_t count, int jobs, const WorkerTask& task,
                  const WorkerDelivery& deliver) {
  if (jobs <= 1 || count <= 1) return RunHere(count, task, deliver);
  const auto workers = static_cast<std::size_t>(jobs);
  std::map<std::size_t, Pending> pending;
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;       // the next task to start
  std::size_t delivered = 0;  // the next task to deliver
  bool stop = false;
  while (delivered < count) {
    while (!stop && next < count && running.size() < workers &&
           next - delivered < workers * kLookAheadPerWorker) {
      Pending& slot = pending[next];
      const pid_t pid = StartWorker(next, slot, task);
      if (pid > 0) {
        running[pid] = next;
      } else {
        CloseBoth(slot);  // delivered as a task that could not run
        slot.done = true;
      }
      ++next;
    }
    auto ready = pending.find(delivered);
    if (ready != pending.end() && ready->second.done) {
      if (!Deliver(delivered, ready->second, deliver)) stop = true;
      pending.erase(ready);
      ++delivered;
      if (stop) break;
      continue;
    }
    int status = 0;
    const pid_t finished = waitpid(-1, &status, 0);
    if (finished < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const auto worker = running.find(finished);
    if (worker == running.end()) continue;
    Pending& slot = pending[worker->second];
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) CloseBoth(slot);
    slot.done = true;
    running.erase(worker);
  }
  for (auto& [index, slot] : pending) CloseBoth(slot);
  while (!running.empty()) {
    int status = 0;
    const pid_t finished = waitpid(-1, &status, 0);
    if (finished < 0 && errno != EINTR) break;
    running.erase(finished);
  }
}

#endif
