// The temporary files this process is writing, so that a signal that ends the run can remove
// them, and the clean-up of temporaries that runs which died left beside their outputs.
// Temporary names carry the writer's machine and process id: ".NAME.partial-HOST-PID-N.EXT";
// a writer holds a lock on its temporary for as long as it writes it, and only unlocked ones
// are left-overs (process ids repeat across containers that share a host name).
#pragma once

#include <string>

namespace kelvane::cli {

// The temporary name for a target (same folder and extension), at most 255 bytes long.
std::string TemporaryNameFor(const std::string& path);

// Registers a temporary file before it is created, for as long as it exists; the destructor
// forgets it (it does not remove it). Waits when too many are in flight, and for ever once
// the process is ending, so that no file is created after the clean-up.
class LivePartial {
 public:
  explicit LivePartial(const std::string& path);
  ~LivePartial();
  // The file now exists: from here on a clean-up removes it.
  void Created();
  LivePartial(const LivePartial&) = delete;
  LivePartial& operator=(const LivePartial&) = delete;

 private:
  int slot_;
};

// Creates a temporary and locks it (the file is new: never one of another writer's).
class LockedPartial {
 public:
  LockedPartial() = default;
  ~LockedPartial();
  // 0 when the file is created and locked; EEXIST when the name is taken (take another);
  // otherwise the errno of the failure.
  int Create(const std::string& path);
  LockedPartial(const LockedPartial&) = delete;
  LockedPartial& operator=(const LockedPartial&) = delete;

 private:
  int fd_ = -1;
};

// Async-signal-safe: unlinks every registered temporary, waiting briefly for those being
// created; no temporary is created after it.
void RemoveLivePartials();

// Removes the temporaries in `folder` that this machine wrote and that no writer holds locked;
// returns how many. Other machines' temporaries (a shared folder) are left alone.
int RemoveDeadPartials(const std::string& folder);

}  // namespace kelvane::cli
