// What each command was given, as typed: the options bind here, and the command's plan is
// built from it and checked once before any work (render_plan.h, still_plan.h,
// bake_plan.h). Nothing past the plan reads these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"

namespace kelvane::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
// Exit code after a signal: InterruptExitCode() (tools/interrupt.h). Exit code of `farm
// status` when frames are still to render:
constexpr int kExitIncomplete = 3;

constexpr int kMaxFramesPerCommand = 1'000'000;
constexpr int kMaxJobs = 1024;

// The tool's own solvers over the effect's parameters, made after the picks: sample regions
// as typed (@X,Y, @X,Y,N; the key also @X,Y,W,H).
struct SolveOptions {
  std::vector<std::string> neutralise;  // grey at its own luma
  std::string neutraliseWhite;          // white and neutral
  std::string neutraliseBlack;          // black and neutral
  std::string keyFrom;                  // the key's windows around these colours
};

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
  SolveOptions solves;
  std::string savePreset;   // write the values the render uses here
  std::string depth;        // "", "8", "16" or "32"
  std::string outputDepth;  // -d: "", "uint8", "uint16", "half" or "float"
  std::string compression;  // "" for the format's fast default
  std::string codec;        // a video output's codec; "" for the extension's default
  std::string via = "render";
  std::optional<int> pickFrame;         // where picks are made; default the first frame asked for
  std::string frames;                   // "A-B"
  int threads = 0;                      // 0: all cores
  std::optional<long long> clock;       // pinned dither seed time, over the frame's own
  long long seed = 0;                   // with the frame number, the dither's seed
  std::vector<std::string> hostFaults;  // CALLBACK=CODE: that host callback fails with CODE
  bool overwriteInput = false;          // allow an output to replace an input
  std::uint64_t maxPixels = 1'000'000'000;  // largest input image, in pixels
  std::string part;                         // of a file of several images: number or name
  bool skipExisting = false;                // leave frames whose output is already complete
  bool repick = false;                      // make the preset's recorded picks again
  bool withViewer = false;                  // apply the preset's viewer section
  ColourOptions colour;
};

// kelvane preview and kelvane scopes: one image, or one frame of a sequence, and a grade.
struct PreviewOptions {
  std::string input;
  std::string output;
  std::string preset;
  std::vector<std::string> sets;   // NAME=VALUE
  std::vector<std::string> picks;  // as render takes them, made at the frame shown
  SolveOptions solves;
  std::string scopeScale = "code";  // the scopes' numbers: "code" (0-255) or "percent"
  int vectorscopeZoom = 1;          // 1, 2 or 4
  std::optional<int> frame;         // of a sequence; the first one found by default
  std::optional<long long> clock;   // pinned dither seed time, over the frame's own
  long long seed = 0;               // with the frame number, the dither's seed
  std::string part;                 // of a file of several images: number or name
  ColourOptions colour;
};

struct BakeLutOptions {
  std::string output;
  std::string preset;
  std::vector<std::string> sets;
  int size = 33;
  int frame = 0;            // where keyframed parameters are read
  std::string format;       // a LUT format by name; default from the output's extension
  bool withViewer = false;  // apply the preset's viewer section
  ColourOptions colour;     // --input-space is the footage's, --output-space the LUT's result
};

// kelvane farm slurm: an sbatch array job rendering a sequence in chunks.
struct FarmSlurmOptions {
  // Input, output and frames as render takes them (frames default: the input frames found),
  // threads per task (0: the task's CPUs), and the grade, checked here.
  RenderOptions render;
  std::vector<std::string> taskArgs;    // the render options every task gets, as typed
  std::vector<std::string> taskFiles;   // files among them, absolute; every node must see them
  int chunk = 10;                       // frames per array task
  std::vector<std::string> sbatchArgs;  // sbatch options, one #SBATCH line each
  std::string script;                   // default: beside the output
  bool submit = false;
};

// kelvane farm status: which frames of an output sequence a re-run would still render.
struct FarmStatusOptions {
  std::string output;
  std::string frames;
  int threads = 0;  // 0: all cores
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

}  // namespace kelvane::cli
