// POSIX implementations of the tool's platform seams and their Windows
// fallbacks. The pool forks its workers once; each talks to the parent over
// a socket pair: task numbers one way, results the other, with a worker's
// large output passed as an open file.
#include "tools/mli/process.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "output/temporaries.h"

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

void RunHere(std::size_t count, const WorkerTask& task, const WorkerDelivery& deliver) {
  for (std::size_t i = 0; i < count; ++i) {
    WorkerOutput output;
    output.rest = OpenAnonymousFile();
    if (output.rest != nullptr) {
      output.result = task(i, output.rest);
      output.ran = std::fflush(output.rest) == 0;
      std::rewind(output.rest);
    }
    const bool more = deliver(i, output);
    if (output.rest != nullptr) std::fclose(output.rest);
    if (!more) return;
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

namespace {

// Tasks are handed out in groups of consecutive ones, so that many small
// files cost few messages: about this many groups a worker over the run
// (fewer, larger groups would leave workers idle at the end), and groups
// no larger than kLargestGroup.
constexpr std::size_t kGroupsPerWorker = 16;
constexpr std::size_t kLargestGroup = 32;
// Tasks may finish out of order; their outputs wait in the parent until
// their turn. At most this many groups a worker are started ahead of the
// next delivery, which bounds the open files and the memory held.
constexpr std::size_t kLookAheadPerWorker = 4;
// Two groups in hand, so that a worker never waits for the parent.
constexpr std::size_t kGroupsInHand = 2;
// A task's output up to this size travels over the socket; beyond it, in
// a file whose descriptor is passed.
constexpr std::size_t kInlineOutput = 1024 * 1024;
constexpr int kLargestPool = 256;  // the -j limit

// What the signal hook sees: plain process ids in a fixed array.
volatile pid_t poolProcesses[kLargestPool];

void EndPoolOnSignal(int signal) {
  for (int i = 0; i < kLargestPool; ++i) {
    if (poolProcesses[i] > 0) kill(poolProcesses[i], signal);
  }
  for (int i = 0; i < kLargestPool; ++i) {
    if (poolProcesses[i] > 0) waitpid(poolProcesses[i], nullptr, 0);
  }
}

struct Header {
  uint64_t index;
  uint64_t resultSize;
  uint64_t bytesSize;
  uint64_t ran;  // 1, or 0 when the task's output could not be kept
};

// Moves `size` bytes by repeated calls of `move` (send or recv), which
// may move fewer at a time or be interrupted.
template <class Move>
bool MoveAll(std::size_t size, Move move) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t moved = move(done, size - done);
    if (moved < 0 && errno == EINTR) continue;
    if (moved <= 0) return false;
    done += static_cast<std::size_t>(moved);
  }
  return true;
}

bool SendAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  return MoveAll(size, [&](std::size_t done, std::size_t left) {
    return send(fd, bytes + done, left, MSG_NOSIGNAL);
  });
}

bool ReceiveAll(int fd, void* data, std::size_t size) {
  auto* bytes = static_cast<char*>(data);
  return MoveAll(size, [&](std::size_t done, std::size_t left) {
    return recv(fd, bytes + done, left, MSG_WAITALL);
  });
}

// The header, with the spilled output's descriptor attached when there is one.
bool SendHeader(int fd, const Header& header, int passed) {
  iovec part{const_cast<Header*>(&header), sizeof header};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (passed >= 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* attached = CMSG_FIRSTHDR(&message);
    attached->cmsg_level = SOL_SOCKET;
    attached->cmsg_type = SCM_RIGHTS;
    attached->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(attached), &passed, sizeof(int));
  }
  for (;;) {
    const ssize_t sent = sendmsg(fd, &message, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    return SendAll(fd, reinterpret_cast<const char*>(&header) + sent, sizeof header - sent);
  }
}

bool ReceiveHeader(int fd, Header& header, int& passed) {
  passed = -1;
  iovec part{&header, sizeof header};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t got = 0;
  do got = recvmsg(fd, &message, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return false;
  for (cmsghdr* attached = CMSG_FIRSTHDR(&message); attached != nullptr;
       attached = CMSG_NXTHDR(&message, attached)) {
    if (attached->cmsg_level == SOL_SOCKET && attached->cmsg_type == SCM_RIGHTS) {
      std::memcpy(&passed, CMSG_DATA(attached), sizeof(int));
    }
  }
  return ReceiveAll(fd, reinterpret_cast<char*>(&header) + got, sizeof header - got);
}

// A worker's output stream: memory while small, then an anonymous file.
struct SpillingOutput {
  std::string bytes;
  std::FILE* file = nullptr;
  bool failed = false;

  static ssize_t Write(void* cookie, const char* data, std::size_t size) {
    auto* self = static_cast<SpillingOutput*>(cookie);
    if (self->file == nullptr && self->bytes.size() + size <= kInlineOutput) {
      self->bytes.append(data, size);
      return static_cast<ssize_t>(size);
    }
    if (self->file == nullptr) {
      self->file = OpenAnonymousFile();
      if (self->file == nullptr ||
          std::fwrite(self->bytes.data(), 1, self->bytes.size(), self->file) != self->bytes.size())
        return -1;
      self->bytes.clear();
    }
    if (std::fwrite(data, 1, size, self->file) != size) return -1;
    return static_cast<ssize_t>(size);
  }
};

// What a worker has to send, gathered so that a group of small tasks goes
// in one write; a passed descriptor goes with its own header.
class Outbox {
 public:
  explicit Outbox(int fd) : fd_(fd) {}
  bool Add(const Header& header, int passed, const std::string& result, const std::string& bytes) {
    if (passed >= 0) {
      if (!Flush() || !SendHeader(fd_, header, passed)) return false;
    } else {
      text_.append(reinterpret_cast<const char*>(&header), sizeof header);
    }
    text_ += result;
    text_ += bytes;
    return text_.size() < kInlineOutput || Flush();
  }
  bool Flush() {
    const bool sent = SendAll(fd_, text_.data(), text_.size());
    text_.clear();
    return sent;
  }

 private:
  int fd_;
  std::string text_;
};

// One task in a worker: run it, then queue its header, result and output.
bool RunTask(Outbox& outbox, uint64_t index, const WorkerTask& task) {
  SpillingOutput spill;
  cookie_io_functions_t calls{};
  calls.write = &SpillingOutput::Write;
  std::FILE* output = fopencookie(&spill, "w", calls);
  std::string result;
  bool kept = output != nullptr;
  if (kept) {
    result = task(index, output);
    kept = std::fclose(output) == 0;
  }
  kept = kept && (spill.file == nullptr || std::fflush(spill.file) == 0);
  const Header header{index, result.size(), spill.bytes.size(), kept ? 1u : 0u};
  const int passed = kept && spill.file != nullptr ? fileno(spill.file) : -1;
  const bool queued = outbox.Add(header, passed, result, spill.bytes);
  if (spill.file != nullptr) std::fclose(spill.file);
  return queued;
}

// A worker takes groups of tasks, [first, first + count), until its socket
// closes.
[[noreturn]] void WorkerMain(int fd, const WorkerTask& task) {
  BecomeWorkerProcess();
  Outbox outbox(fd);
  for (uint64_t group[2] = {}; ReceiveAll(fd, group, sizeof group);) {
    bool sent = true;
    for (uint64_t index = group[0]; sent && index < group[0] + group[1]; ++index) {
      sent = RunTask(outbox, index, task);
    }
    if (!sent || !outbox.Flush()) break;
  }
  _exit(0);
}

struct Worker {
  pid_t pid = -1;
  int fd = -1;
  int slot = 0;                         // in poolProcesses
  std::deque<std::size_t> inHand;       // the tasks given and not yet answered
  std::deque<std::size_t> lastOfGroup;  // the groups they belong to, by their last task
};

class Pool {
 public:
  Pool(std::size_t count, int jobs, const WorkerTask& task, const WorkerDelivery& deliver)
      : count_(count),
        group_(std::clamp<std::size_t>(count / (jobs * kGroupsPerWorker), 1, kLargestGroup)),
        task_(task),
        deliver_(deliver),
        workers_(static_cast<std::size_t>(jobs)) {
    for (std::size_t i = 0; i < workers_.size(); ++i) workers_[i].slot = static_cast<int>(i);
  }
  ~Pool() {
    for (auto& [index, output] : ready_) {
      if (output.rest != nullptr) std::fclose(output.rest);
    }
    // Done, the workers end on their closed sockets, all at once; stopped
    // early, they are ended in the middle of their work.
    const bool early = delivered_ < count_;
    for (Worker& worker : workers_) {
      if (worker.pid > 0) close(std::exchange(worker.fd, -1));
    }
    for (Worker& worker : workers_) End(worker, early);
    SetSignalHook(nullptr);
  }

  void Run() {
    SetSignalHook(EndPoolOnSignal);
    for (Worker& worker : workers_) Start(worker);
    while (delivered_ < count_) {
      Hand();
      if (DeliverReady()) continue;
      if (stop_ || !Wait()) break;
    }
  }

 private:
  void Start(Worker& worker) {
    // Workers that keep dying at once are not started for ever.
    if (++starts_ > count_ + 2 * workers_.size()) return;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // The parent's ends of the other workers' sockets stay with the
      // parent alone, or closing one would not end its worker.
      close(ends[0]);
      for (const Worker& other : workers_) {
        if (other.fd >= 0) close(other.fd);
      }
      WorkerMain(ends[1], task_);
    }
    close(ends[1]);
    if (pid < 0) {
      close(ends[0]);
      return;
    }
    worker.pid = pid;
    worker.fd = ends[0];
    poolProcesses[worker.slot] = pid;
  }

  // Ends a worker: its socket closed, it stops after the task in hand, or
  // at once when `now`.
  void End(Worker& worker, bool now) {
    if (worker.pid <= 0) return;
    if (worker.fd >= 0) close(worker.fd);
    if (now) kill(worker.pid, SIGTERM);
    while (waitpid(worker.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    RemoveTemporariesOf(worker.pid);
    poolProcesses[worker.slot] = 0;
    worker.pid = -1;
    worker.fd = -1;
  }

  // The next group to hand out: a task to try again alone, else the next
  // consecutive ones within the look-ahead; false when there is none.
  bool NextGroup(uint64_t group[2]) {
    if (!retry_.empty()) {
      group[0] = retry_.front();
      group[1] = 1;
      retry_.pop_front();
      return true;
    }
    const std::size_t ahead = workers_.size() * kLookAheadPerWorker * group_;
    if (next_ >= count_ || next_ - delivered_ >= ahead) return false;
    group[0] = next_;
    group[1] = std::min(group_, count_ - next_);
    next_ += group[1];
    return true;
  }

  // Gives every worker groups up to its share.
  void Hand() {
    for (bool given = true; given && !stop_;) {
      given = false;
      for (Worker& worker : workers_) {
        if (worker.pid <= 0) Start(worker);
        if (worker.pid <= 0 || worker.lastOfGroup.size() >= kGroupsInHand) continue;
        uint64_t group[2] = {};
        if (!NextGroup(group)) return;
        if (!SendAll(worker.fd, group, sizeof group)) {
          // It died between groups: the group goes to the next worker.
          for (uint64_t i = group[1]; i > 0; --i) retry_.push_front(group[0] + i - 1);
          WorkerOutput none;
          Lost(worker, none);
          continue;
        }
        for (uint64_t i = 0; i < group[1]; ++i) worker.inHand.push_back(group[0] + i);
        worker.lastOfGroup.push_back(group[0] + group[1] - 1);
        given = true;
      }
    }
    // No worker could be started: what is left is delivered as not run.
    if (!AnyWorker()) {
      for (uint64_t group[2] = {}; NextGroup(group);) {
        for (uint64_t i = 0; i < group[1]; ++i) ready_[group[0] + i] = WorkerOutput{};
      }
    }
  }

  bool AnyWorker() const {
    for (const Worker& worker : workers_) {
      if (worker.pid > 0) return true;
    }
    return false;
  }

  bool DeliverReady() {
    const auto found = ready_.find(delivered_);
    if (found == ready_.end()) return false;
    WorkerOutput output = std::move(found->second);
    ready_.erase(found);
    if (output.rest != nullptr) std::rewind(output.rest);
    if (!deliver_(delivered_, output)) stop_ = true;
    if (output.rest != nullptr) std::fclose(output.rest);
    ++delivered_;
    return !stop_;
  }

  // Waits for the next finished task; false when nothing is running.
  bool Wait() {
    std::vector<pollfd> watched;
    std::vector<Worker*> owners;
    for (Worker& worker : workers_) {
      if (worker.pid > 0 && !worker.inHand.empty()) {
        watched.push_back({worker.fd, POLLIN, 0});
        owners.push_back(&worker);
      }
    }
    if (watched.empty()) return false;
    if (poll(watched.data(), watched.size(), -1) < 0) return errno == EINTR;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      if (watched[i].revents != 0) Receive(*owners[i]);
    }
    return true;
  }

  void Receive(Worker& worker) {
    Header header{};
    int passed = -1;
    WorkerOutput output;
    bool whole = ReceiveHeader(worker.fd, header, passed) && !worker.inHand.empty() &&
                 header.index == worker.inHand.front();
    if (whole) {
      output.result.resize(header.resultSize);
      output.bytes.resize(header.bytesSize);
      whole = ReceiveAll(worker.fd, output.result.data(), output.result.size()) &&
              ReceiveAll(worker.fd, output.bytes.data(), output.bytes.size());
    }
    if (passed >= 0) output.rest = fdopen(passed, "rb");
    if (passed >= 0 && output.rest == nullptr) close(passed);
    if (!whole) return Lost(worker, output);
    output.ran = header.ran == 1;
    worker.inHand.pop_front();
    // The last of a group answered: room for the next group.
    if (!worker.lastOfGroup.empty() && worker.lastOfGroup.front() == header.index) {
      worker.lastOfGroup.pop_front();
    }
    ready_[header.index] = std::move(output);
  }

  // The worker died (or spoke nonsense) in the first task it held: that
  // one is delivered as not run, the others it held are tried again one by
  // one, so that a file that ends its worker costs only itself. A new
  // worker takes its place at the next hand-out.
  void Lost(Worker& worker, WorkerOutput& partial) {
    if (partial.rest != nullptr) std::fclose(partial.rest);
    if (!worker.inHand.empty()) ready_[worker.inHand.front()] = WorkerOutput{};
    for (std::size_t i = 1; i < worker.inHand.size(); ++i) retry_.push_back(worker.inHand[i]);
    worker.inHand.clear();
    worker.lastOfGroup.clear();
    End(worker, true);
  }

  std::size_t count_;
  std::size_t group_;  // tasks a group
  const WorkerTask& task_;
  const WorkerDelivery& deliver_;
  std::vector<Worker> workers_;
  std::map<std::size_t, WorkerOutput> ready_;
  std::deque<std::size_t> retry_;
  std::size_t starts_ = 0;
  std::size_t next_ = 0;
  std::size_t delivered_ = 0;
  bool stop_ = false;
};

}  // namespace

void RunInWorkers(std::size_t count, int jobs, const WorkerTask& task,
                  const WorkerDelivery& deliver) {
  if (jobs <= 1 || count <= 1) return RunHere(count, task, deliver);
  int size = std::min(jobs, kLargestPool);
  if (count < static_cast<std::size_t>(size)) size = static_cast<int>(count);
  Pool pool(count, size, task, deliver);
  pool.Run();
}

#endif
