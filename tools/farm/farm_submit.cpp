/*
 * Starts sbatch as a child process with its standard output on a pipe, collects what it prints,
 * waits for it to end and extracts the job id. A pipe that cannot be made, a failed start, a
 * non-zero exit and an empty id each end in a CliError.
 */
#include "tools/farm_submit.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"

extern char** environ;

namespace kelvane::cli {

std::string SubmitToSlurm(const std::string& script) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    throw CliError(fmt::format("cannot run sbatch: {}", std::strerror(errno)));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs these in the order added: the write end becomes its stdout first, then both
  // original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  std::string program = "sbatch", parsable = "--parsable", path = script;
  std::vector<char*> argv = {program.data(), parsable.data(), path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "sbatch", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end, or the read loop below would never see end of file.
  close(pipeFds[1]);
  // posix_spawnp returns the error number itself, so the message uses that and not errno.
  if (spawned != 0) {
    close(pipeFds[0]);
    throw CliError(fmt::format("cannot run sbatch ({}): is Slurm's client installed and on PATH?",
                               std::strerror(spawned)));
  }
  std::string out;
  char buffer[256];
  // The pipe is drained before waitpid, so a child with much to print cannot block on a full pipe.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal is reported the way shells do, as 128 plus its number: signal 9 gives 137.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw CliError(fmt::format("sbatch refused {} (exit status {})", script,
                               WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)));
  // --parsable prints "jobid" or "jobid;cluster".
  const std::string id = out.substr(0, out.find_first_of(";\n"));
  if (id.empty()) throw CliError("sbatch accepted " + script + " but printed no job id");
  return id;
}

}  // namespace kelvane::cli
