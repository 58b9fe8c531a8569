#include "tools/partial_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kMarker = ".partial-";

// A fixed table, so that a signal handler can walk it without locks or allocation.
enum SlotState : int { kFree, kFilling, kCreating, kLive, kClaimed };
struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};
constexpr int kSlots = 256;
std::array<Slot, kSlots> g_slots;
std::atomic<bool> g_ending{false};
static_assert(std::atomic<int>::is_always_lock_free);

[[noreturn]] void WaitForTheEnd() {
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// This machine in temporary names: the short host name in letters, digits and '-'. Several
// machines may write into one shared folder, and a pid says nothing about another machine's
// processes.
const std::string& HostTag() {
  static const std::string tag = [] {
    char name[256] = {};
    std::string t;
    if (::gethostname(name, sizeof name - 1) == 0)
      for (const char* c = name; *c != '\0' && *c != '.'; ++c)
        t += std::isalnum(static_cast<unsigned char>(*c)) || *c == '-' ? *c : '_';
    return t.empty() ? std::string("host") : t;
  }();
  return tag;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The pid in ".NAME.partial-HOST-PID-N.EXT" when HOST is this machine (names without HOST
// come from older runs here), or -1 when the name is not one of ours or not this machine's.
long PidInName(std::string_view name) {
  if (name.empty() || name[0] != '.') return -1;
  const std::size_t at = name.rfind(kMarker);
  if (at == std::string_view::npos) return -1;
  std::string_view body = name.substr(at + kMarker.size());
  body = body.substr(0, body.find('.'));
  const std::size_t counterDash = body.rfind('-');
  if (counterDash == std::string_view::npos || counterDash == 0) return -1;
  const std::size_t pidDash = body.rfind('-', counterDash - 1);
  const std::size_t pidStart = pidDash == std::string_view::npos ? 0 : pidDash + 1;
  const std::string_view pidText = body.substr(pidStart, counterDash - pidStart);
  if (!AllDigits(pidText) || !AllDigits(body.substr(counterDash + 1))) return -1;
  if (pidDash != std::string_view::npos && body.substr(0, pidDash) != HostTag()) return -1;
  long pid = -1;
  const auto [next, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (ec != std::errc() || next != pidText.data() + pidText.size() || pid <= 0) return -1;
  return pid;
}

std::atomic<unsigned> g_temporaries{0};

bool SameFile(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Removes a left-over when no writer holds it: its lock is taken first, so that a writer
// that created it a moment ago finds it gone and takes another name.
bool RemoveIfUnlocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      SameFile(fd, path))
    removed = ::unlink(path.c_str()) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

std::string TemporaryNameFor(const std::string& path) {
  const fs::path target(path);
  const std::string tail = fmt::format("{}{}-{}-{}{}", kMarker, HostTag(), ::getpid(),
                                       g_temporaries++, target.extension().string());
  std::string stem = target.stem().string();
  // Long names stay within the file system's limit: the stem gives way (whole UTF-8 characters).
  const std::size_t room = kNameMax > tail.size() + 1 ? kNameMax - tail.size() - 1 : 0;
  if (stem.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  return (target.parent_path() / ("." + stem + tail)).string();
}

LivePartial::LivePartial(const std::string& path) : slot_(-1) {
  if (path.size() >= PATH_MAX) return;
  while (slot_ < 0) {
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
      int expected = kFree;
      if (g_slots[i].state.compare_exchange_strong(expected, kFilling)) slot_ = i;
    }
    if (slot_ < 0) std::this_thread::yield();
  }
  std::memcpy(g_slots[slot_].path, path.c_str(), path.size() + 1);
  g_slots[slot_].state.store(kCreating);
  // Either the clean-up sees this slot, or this sees the clean-up (both sequentially consistent).
  if (g_ending.load()) {
    g_slots[slot_].state.store(kFree);
    WaitForTheEnd();
  }
}

void LivePartial::Created() {
  if (slot_ < 0) return;
  int expected = kCreating;
  g_slots[slot_].state.compare_exchange_strong(expected, kLive);
}

LivePartial::~LivePartial() {
  if (slot_ < 0) return;
  // A clean-up that claimed the slot is ending the process; leave the slot to it.
  for (int state : {kLive, kCreating}) {
    int expected = state;
    if (g_slots[slot_].state.compare_exchange_strong(expected, kFree)) return;
  }
}

LockedPartial::~LockedPartial() {
  if (fd_ >= 0) ::close(fd_);
}

int LockedPartial::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  // A clean-up may have taken the lock between creation and here and removed the file.
  int error = 0;
  while (::flock(fd, LOCK_EX) != 0)
    if (errno != EINTR) {
      error = errno;
      break;
    }
  if (error == 0 && !SameFile(fd, path)) error = EEXIST;
  if (error != 0) {
    ::close(fd);
    return error;
  }
  fd_ = fd;
  return 0;
}

void RemoveLivePartials() {
  g_ending.store(true);
  // A file being created appears within a moment (a library writing it may take longer:
  // its file is removed by the next run, as a dead run's).
  constexpr int kWaits = 200;
  const timespec pause{0, 5'000'000};
  for (Slot& slot : g_slots) {
    for (int i = 0; i < kWaits && slot.state.load() == kCreating; ++i) ::nanosleep(&pause, nullptr);
    int expected = kLive;
    if (slot.state.compare_exchange_strong(expected, kClaimed) ||
        (expected = kCreating, slot.state.compare_exchange_strong(expected, kClaimed)))
      ::unlink(slot.path);
  }
}

int RemoveDeadPartials(const std::string& folder) {
  int removed = 0;
  std::error_code ec;
  const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (PidInName(it->path().filename().string()) < 0) continue;
    if (RemoveIfUnlocked(it->path().string())) ++removed;
  }
  return removed;
}

}  // namespace kelvane::cli
