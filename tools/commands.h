// The tool's subcommands. Each returns the process exit code and throws CliError for
// failures the user must see.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelvane::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitInterrupted = 130;

struct CommonOptions {
  std::string effectPath;  // the effect library; default beside the executable
  bool quiet = false;
};

struct RenderOptions {
  std::string input;
  std::string output;
  std::string preset;
  std::vector<std::string> sets;   // NAME=VALUE
  std::vector<std::string> picks;  // NAME=R,G,B, NAME=@X,Y or NAME=@X,Y,N
  std::string savePreset;          // write the values the render uses here
  std::string depth;               // "", "8", "16" or "32"
  std::string via = "render";
  std::string frames;              // "A-B"
  int threads = 0;                 // 0: all cores
  std::optional<long long> clock;  // pinned dither seed time
  std::vector<std::string> hostFaults;  // CALLBACK=CODE: that host callback fails with CODE
};

struct ParamsOptions {
  bool json = false;
  std::string name;  // one parameter in full; empty: all
};

struct DemoOptions {
  std::string outputDir = "demo-out";
};

struct PiplOptions {
  std::string path;
};

int RunRender(const CommonOptions& common, const RenderOptions& options);
int RunParams(const CommonOptions& common, const ParamsOptions& options);
int RunAbout(const CommonOptions& common);
int RunDemo(const CommonOptions& common, const DemoOptions& options);
int RunPipl(const PiplOptions& options);

}  // namespace kelvane::cli
