// Runs the built kelvane binary (beside the test program) in a scratch folder.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/effect_path.h"

namespace kelvane::cli::testing {

// The default of -1 is no value a finished process can return, so a result that was never filled
// in can't pass for exit code 0.
struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Inside single quotes the shell treats nothing as special except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
inline std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A file that can't be opened gives an empty string, not an error.
inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Owns its folder from construction to destruction. Copying is deleted because the first copy
// destroyed would remove the folder under the other.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    static int counter = 0;
    std::string folder = "kelvane_e2e_";
    folder.append(name)
        .append("_")
        .append(std::to_string(::getpid()))
        .append("_")
        .append(std::to_string(counter++));
    // The process id keeps test programs running at the same time apart, and the counter does so
    // for folders of one name within a program. A leftover with the same name is cleared first.
    path_ = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted for tests to compare with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
  }

  // Runs kelvane with the arguments; output and errors are captured. `shellPrefix` runs
  // first in the same shell (a ulimit, say).
  RunResult Kelvane(const std::vector<std::string>& args,
                    const std::string& shellPrefix = "") const {
    // The prefix is joined on unquoted and without a separator, so it must bring its own, as in
    // "ulimit -n 64; ".
    std::string command = shellPrefix + Quote(host::ExecutableDirectory() + "kelvane");
    for (const std::string& arg : args) command.append(" ").append(Quote(arg));
    const auto out = path_ / ".stdout";
    const auto err = path_ / ".stderr";
    command.append(" >").append(Quote(out.string())).append(" 2>").append(Quote(err.string()));
    command.append(" </dev/null");
    const int status = std::system(command.c_str());
    RunResult result;
    // A process ended by a signal is reported as shells do it: signal 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadText(out);
    result.err = ReadText(err);
    // The capture files lie in the scratch folder itself, so they go before Files() can list them.
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return result;
  }

 private:
  std::filesystem::path path_;
};

// A case text with every "@" standing for the scratch folder's path.
inline std::string InFolder(const std::string& text, const ScratchFolder& dir) {
  std::string out;
  for (char c : text) out += c == '@' ? dir.Path().string() : std::string(1, c);
  return out;
}

// The same for "@/" only, so that a pick's "@X,Y" stays as it is.
inline std::string InFolderPaths(std::string text, const ScratchFolder& dir) {
  // In "@/a.png @10,20" only the first "@" is replaced, since no slash follows the second.
  for (std::size_t at = text.find("@/"); at != std::string::npos; at = text.find("@/", at))
    text.replace(at, 1, dir.Path().string());
  return text;
}

}  // namespace kelvane::cli::testing
