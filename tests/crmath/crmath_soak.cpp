// Long checks of the correctly rounded powf and atan2f, run by hand on all cores:
//   colours  every atan2f hue pair of all 2^24 8-bit colours, through the row conversion
//   levels   every float base in [-0.1, 1.5] for each exponent of a list of gammas
//   random   N million random pairs for each function across the whole range
//   logs     logf of every positive float (the scalar function only: picks call it)
// Every instruction set's rows and the scalar function are checked. The screen is the C
// library's double pow / atan2 (error below 1 double ulp, 2^-52): a result farther than 2^-47
// of itself from every float rounding boundary rounds to the float nearest it; MPFR decides
// the rest. Prints counts and exits non-zero on any difference.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/colour_helpers_inline.h"
#include "engine/crmath/crmath.h"
#include "tests/simd/math_rows_table.h"
#if __has_include("platform/row_converter.h")
#include "platform/row_converter.h"
#else
#include "platform/pixmill.h"
#endif
#include "tests/crmath/mpfr_reference.h"
#include "tests/simd/chroma_pairs.h"

namespace {

using kelvane::crmath::testing::FloatReference;
using kelvane::crmath::testing::SameFloat;
using CpuPath = kelvane::cpu::Path;
using kelvane::simd::testing::SplitMix64;

// Relative to the value, and 32 times the error assumed for the C library's double result.
constexpr double kScreenMargin = 0x1p-47;

// The correctly rounded float of v when v (within 2^-47 of the true value) decides it.
bool ScreenedFloat(double v, float* out) {
  // Any NaN will do, since SameFloat ignores payloads.
  if (v != v) {
    *out = NAN;
    return true;
  }
  const double a = std::fabs(v);
  // A true value too large for double is also far beyond the float range, so infinity with v's
  // sign is decided.
  if (a == INFINITY) {
    *out = static_cast<float>(v);
    return true;
  }
  // From here up, rounding gives infinity. It needs its own test because the largest float's upper
  // neighbour is infinity, so the midpoint computed further down would be infinite too and never
  // look close.
  constexpr double kOverflowBoundary = 0x1.ffffffp127;  // halfway from the largest float to 2^128
  if (std::fabs(a - kOverflowBoundary) <= kOverflowBoundary * kScreenMargin) return false;
  const float f = static_cast<float>(v);
  // The boundary was ruled out above, so an infinite float here is a sure overflow.
  if (std::isinf(f)) {
    *out = f;
    return true;
  }
  const double fd = f;
  // The neighbours are float steps, widened afterwards. The sum of two adjacent floats is exact in
  // double, so the midpoints are too: for f = 1 they are 1 + 2^-24 and 1 - 2^-25.
  const double up = std::nextafter(f, INFINITY), down = std::nextafter(f, -INFINITY);
  // The margin scales with v. For v = 0 it is 0, while the midpoints lie at plus and minus 2^-150,
  // so zero is accepted with its sign.
  const double margin = a * kScreenMargin;
  // A result exactly halfway is at distance 0 and also goes to MPFR, because the double alone
  // cannot tell a tie from a value just beside it.
  if (std::fabs(v - (fd + up) / 2) <= margin || std::fabs(v - (fd + down) / 2) <= margin)
    return false;
  *out = f;
  return true;
}

// Shared by all threads of a run. An input counts once in checked and arbitrated, but mismatches
// grows once for each form that is wrong, so one input can add several. scalarLanes is summed over
// the instruction sets.
struct Tally {
  std::atomic<long long> checked{0}, arbitrated{0}, mismatches{0}, scalarLanes{0};
  void Add(long long c, long long a, long long m, long long s) {
    checked += c;
    arbitrated += a;
    mismatches += m;
    scalarLanes += s;
  }
};

// Paths the processor lacks are left out, as running their instructions would stop the program.
std::vector<CpuPath> SupportedIsas() {
  std::vector<CpuPath> isas;
  for (CpuPath isa : {CpuPath::Baseline, CpuPath::Avx2, CpuPath::Avx512})
    if (kelvane::cpu::Supported(isa)) isas.push_back(isa);
  return isas;
}

// Whatever is neither of the first two prints as avx512, so a path added to SupportedIsas needs a
// name here.
const char* IsaName(CpuPath isa) {
  return isa == CpuPath::Baseline ? "baseline" : isa == CpuPath::Avx2 ? "avx2" : "avx512";
}

// Checks the scalar function and every row form on one row against the screen and MPFR.
class RowChecker {
 public:
  explicit RowChecker(Tally& tally) : tally_(tally), isas_(SupportedIsas()) {}

  // The whole row shares one exponent, as the row function takes a single value. Widening the
  // floats to double is exact, so the screen sees the same inputs as the functions under test.
  void Pow(const float* base, float exponent, int n) {
    Check(
        n,
        [&](int i) {
          return std::pow(static_cast<double>(base[i]), static_cast<double>(exponent));
        },
        [&](int i) { return ref_.Pow(base[i], exponent); },
        [&](int i) { return kelvane::crmath::Powf(base[i], exponent); },
        [&](CpuPath isa, float* out) {
          return kelvane::testing::MathRowsFor(isa).powf(base, exponent, out, n);
        },
        [&](int i) { Report("powf", base[i], exponent); });
  }
  void Atan2(const float* y, const float* x, int n) {
    Check(
        n, [&](int i) { return std::atan2(static_cast<double>(y[i]), static_cast<double>(x[i])); },
        [&](int i) { return ref_.Atan2(y[i], x[i]); },
        [&](int i) { return kelvane::crmath::Atan2f(y[i], x[i]); },
        [&](CpuPath isa, float* out) {
          return kelvane::testing::MathRowsFor(isa).atan2f(y, x, out, n);
        },
        [&](int i) { Report("atan2f", y[i], x[i]); });
  }

  // With no row form to compare, this is the scalar half of Check, and it adds no row lanes to the
  // tally.
  void Log(const float* x, int n) {
    long long arbitrated = 0, mismatches = 0;
    for (int i = 0; i < n; ++i) {
      float want;
      if (!ScreenedFloat(std::log(static_cast<double>(x[i])), &want)) {
        want = ref_.Log(x[i]);
        ++arbitrated;
      }
      if (!SameFloat(kelvane::crmath::Logf(x[i]), want)) {
        ++mismatches;
        Report("logf", x[i], 0.0f);
      }
    }
    tally_.Add(n, arbitrated, mismatches, 0);
  }

 private:
  // Finds the wanted float of each element once, by screen or MPFR, and checks the scalar result
  // against it. Each instruction set's row is then held to the same want_, so MPFR runs at most
  // once per element however many paths there are.
  template <class Screen, class Exact, class Scalar, class Rows, class Show>
  void Check(int n, Screen screen, Exact exact, Scalar scalar, Rows rows, Show show) {
    // The buffers belong to the checker, so rows of equal length reuse their memory.
    want_.resize(n);
    got_.resize(n);
    long long arbitrated = 0, mismatches = 0, scalarLanes = 0;
    for (int i = 0; i < n; ++i) {
      if (!ScreenedFloat(screen(i), &want_[i])) {
        want_[i] = exact(i);
        ++arbitrated;
      }
      if (!SameFloat(scalar(i), want_[i])) {
        ++mismatches;
        show(i);
      }
    }
    for (CpuPath isa : isas_) {
      scalarLanes += rows(isa, got_.data());
      for (int i = 0; i < n; ++i)
        if (!SameFloat(got_[i], want_[i])) {
          ++mismatches;
          std::printf("  on %s: ", IsaName(isa));
          show(i);
        }
    }
    tally_.Add(n, arbitrated, mismatches, scalarLanes);
  }
  void Report(const char* what, float a, float b) {
    // One count for all checkers and threads: the first 20 mismatches of the whole run are shown,
    // while the tally still counts the rest. %a prints the inputs exactly, so they can be tried
    // again.
    static std::atomic<int> shown{0};
    if (shown++ < 20) std::printf("MISMATCH %s(%a, %a)\n", what, a, b);
  }

  // Held by reference, so the tally must outlive the checker.
  Tally& tally_;
  std::vector<CpuPath> isas_;
  FloatReference ref_;
  std::vector<float> want_, got_;
};

// Runs work(item, checker) for items 0..count-1 on `threads` threads.
template <class Work>
void Parallel(long long count, int threads, Tally& tally, Work work) {
  // Threads draw items from one counter, so each item is done once and a slow item does not hold
  // up the others.
  std::atomic<long long> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // Made inside the thread that uses it: FloatReference sets MPFR's exponent range, which
      // thread-safe MPFR builds keep per thread.
      RowChecker checker(tally);
      // The item is claimed before it is tested, so each thread ends by drawing one number past
      // the range and next finishes at count + threads.
      for (long long item; (item = next++) < count;) work(item, checker);
    });
  // Work captures the caller's locals by reference, and the caller reads the tally next, so all
  // threads must end first.
  for (auto& th : pool) th.join();
}

void Print(const char* what, const Tally& t, double seconds) {
  std::printf(
      "%-34s checked %13lld  MPFR-arbitrated %9lld  mismatches %lld  row lanes to scalar %lld  "
      "(%.0f s)\n",
      what, t.checked.load(), t.arbitrated.load(), t.mismatches.load(), t.scalarLanes.load(),
      seconds);
  // Shows each stage's line at once, even when the output goes to a file or pipe.
  std::fflush(stdout);
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Every 8-bit colour, one row of 256 blue values per (r, g), through the row conversion.
bool Colours(int threads) {
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  // The item number holds red in its high byte and green in its low one: item 4660 (0x1234) is red
  // 18, green 52.
  Parallel(256 * 256, threads, tally, [](long long item, RowChecker& checker) {
    std::uint8_t argb[256 * 4];
    for (int b = 0; b < 256; ++b) {
      argb[4 * b] = 255;
      argb[4 * b + 1] = static_cast<std::uint8_t>(item >> 8);
      argb[4 * b + 2] = static_cast<std::uint8_t>(item & 255);
      argb[4 * b + 3] = static_cast<std::uint8_t>(b);
    }
    float vuya[256 * 4];
    PM_Convert(argb, sizeof argb, pixmill::kArgb8, vuya, sizeof vuya, pixmill::kVUya32, 256, 1, 0);
    float y[256], x[256];
    for (int i = 0; i < 256; ++i) {
      // V comes before U in each output pixel.
      const float v = vuya[4 * i], u = vuya[4 * i + 1];
      // The axes come from the engine's own helpers, so atan2f is checked on the values those
      // give.
      y[i] = kelvane::inline_helpers::HueAxisY(u, v);
      x[i] = kelvane::inline_helpers::HueAxisX(u, v);
    }
    checker.Atan2(y, x, 256);
  });
  Print("atan2f, all 2^24 colour hues", tally, Since(start));
  return tally.mismatches == 0;
}

// Every float in [-0.1, 1.5] as a base, for each exponent.
bool Levels(int threads) {
  const float gammas[] = {0.1f, 0.25f, 0.5f, 0.7f, 0.9f, 1.1f, 1.5f,
                          1.8f, 2.2f,  2.4f, 3.0f, 5.0f, 9.97f};
  // Bit patterns of non-negative floats sort in the order of their values, so counting integers
  // from 0 to this one visits every float from 0 to 1.5.
  constexpr std::uint32_t kTop = 0x3fc00000u;          // 1.5
  constexpr std::uint32_t kNegativeTop = 0x3dcccccdu;  // 0.1 (as -0.1)
  constexpr std::uint32_t kChunk = 1u << 16;
  // One more than the whole chunks below the top, so that the top is included. For 1.5 that is
  // 16320 + 1, the last chunk holding 1.5 alone.
  const long long positiveChunks = (kTop + kChunk) / kChunk,
                  negativeChunks = (kNegativeTop + kChunk) / kChunk;
  bool ok = true;
  for (float gamma : gammas) {
    const float exponent = 1.0f / gamma;
    Tally tally;
    const auto start = std::chrono::steady_clock::now();
    Parallel(
        positiveChunks + negativeChunks, threads, tally, [&](long long item, RowChecker& checker) {
          // Items after the positive chunks start again at magnitude 0 with the sign bit set, so
          // -0 is checked as well as +0.
          const bool negative = item >= positiveChunks;
          const std::uint32_t first =
              static_cast<std::uint32_t>((negative ? item - positiveChunks : item) * kChunk);
          const std::uint32_t last = std::min(first + kChunk - 1, negative ? kNegativeTop : kTop);
          // One buffer per thread, kept between items. A chunk never has more than kChunk values,
          // so n stays within it.
          static thread_local std::vector<float> base(kChunk);
          int n = 0;
          for (std::uint64_t bits = first; bits <= last; ++bits) {
            const std::uint32_t b =
                static_cast<std::uint32_t>(bits) | (negative ? 0x80000000u : 0u);
            std::memcpy(&base[n++], &b, 4);
          }
          checker.Pow(base.data(), exponent, n);
        });
    char what[64];
    std::snprintf(what, sizeof what, "powf, [-0.1, 1.5] ^ (1/%g)", gamma);
    Print(what, tally, Since(start));
    // A mismatch does not stop the loop; the remaining exponents are still run and printed.
    ok = ok && tally.mismatches == 0;
  }
  return ok;
}

// The next bit pattern is infinity.
constexpr std::uint32_t kLargestFloatBits = 0x7f7fffffu;

bool Logs(int threads) {
  constexpr std::uint32_t kChunk = 1u << 16;
  Tally tally;
  const auto start = std::chrono::steady_clock::now();
  Parallel(kLargestFloatBits / kChunk + 1, threads, tally, [](long long item, RowChecker& checker) {
    static thread_local std::vector<float> x(kChunk);
    const std::uint32_t first = static_cast<std::uint32_t>(item) * kChunk;
    const std::uint32_t last = std::min(first + (kChunk - 1), kLargestFloatBits);
    int n = 0;
    // Pattern 0 is zero, not a positive float, so the first chunk starts at the smallest
    // subnormal.
    for (std::uint64_t bits = first == 0 ? 1 : first; bits <= last; ++bits) {
      const auto b = static_cast<std::uint32_t>(bits);
      std::memcpy(&x[n++], &b, 4);
    }
    checker.Log(x.data(), n);
  });
  Print("logf, every positive float", tally, Since(start));
  return tally.mismatches == 0;
}

bool Random(long long millions, int threads) {
  constexpr int kRow = 4096;
  // Rounds down to whole rows: 1 million gives 244 rows, or 999424 pairs for each function.
  const long long rows = millions * 1000000 / kRow;
  Tally pow, atan2;
  const auto start = std::chrono::steady_clock::now();
  std::atomic<long long> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      // Two checkers, so that each function has its own tally; Parallel would supply only one.
      RowChecker powChecker(pow), atanChecker(atan2);
      std::vector<float> a(kRow), b(kRow);
      for (long long row; (row = next++) < rows;) {
        // A hashed seed per row: consecutive plain seeds would give overlapping streams.
        SplitMix64 seeder{static_cast<std::uint64_t>(row)};
        // The draws depend on the row number alone, so the same pairs are tested whatever the
        // number of threads.
        SplitMix64 rng{seeder.Next()};
        const int kind = static_cast<int>(row % 4);
        // Rows of 64 bases share an exponent, as in a render.
        for (int start = 0; start < kRow; start += 64) {
          float exponent;
          for (int i = start; i < start + 64; ++i) {
            // Kinds, in order: any bits, bases up to 2 with moderate exponents, bases near 1 with
            // any exponent, and short dyadic bases.
            switch (kind) {
              case 0: a[i] = rng.AnyBits(); break;
              case 1: a[i] = rng.Uniform(0.0f, 2.0f); break;
              case 2: a[i] = rng.Uniform(0.5f, 2.0f); break;
              default: a[i] = static_cast<float>(rng.Next() % 8192) * 0x1p-10f; break;
            }
          }
          switch (kind) {
            case 0: exponent = rng.AnyBits(); break;
            case 1: exponent = rng.Uniform(-50.0f, 50.0f); break;
            case 2: exponent = rng.AnyBits(); break;
            default:
              // Eighths from -4 to 3.875. With the bases in 1024ths they reach exact ties:
              // 4097/1024 squared needs 25 bits, one more than a float has.
              exponent = static_cast<float>(static_cast<int>(rng.Next() % 64) - 32) * 0.125f;
              break;
          }
          powChecker.Pow(a.data() + start, exponent, 64);
        }
        for (int i = 0; i < kRow; ++i) {
          // Kind 0 takes any bits for both arguments, kind 1 only for the second, and the others
          // keep both between -1 and 1. The arrays can be overwritten because the powf checks on
          // them are done.
          a[i] = kind == 0 ? rng.AnyBits() : rng.Uniform(-1.0f, 1.0f);
          b[i] = kind <= 1 ? rng.AnyBits() : rng.Uniform(-1.0f, 1.0f);
        }
        atanChecker.Atan2(a.data(), b.data(), kRow);
      }
    });
  for (auto& th : pool) th.join();
  // Both functions ran in the same loop, so the two lines show the time of the whole run, not of
  // each function.
  Print("powf, random pairs", pow, Since(start));
  Print("atan2f, random pairs", atan2, Since(start));
  return pow.mismatches == 0 && atan2.mismatches == 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool colours = false, levels = false, logs = false;
  long long randomMillions = 0;
  // hardware_concurrency may return 0 when the count is unknown.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "colours")
      colours = true;
    else if (arg == "levels")
      levels = true;
    else if (arg == "logs")
      logs = true;
    else if (arg == "random" && i + 1 < argc)
      randomMillions = std::atoll(argv[++i]);
    else if (arg == "threads" && i + 1 < argc)
      threads = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr,
                   "usage: crmath_soak [colours] [levels] [logs] [random MILLIONS] [threads N]\n");
      return 2;
    }
  }
  // Giving only a thread count still runs everything, with 10^9 random pairs.
  if (!colours && !levels && !logs && randomMillions == 0) {
    colours = levels = logs = true;
    randomMillions = 1000;
  }
  std::printf("threads %d, paths:", threads);
  for (CpuPath isa : SupportedIsas()) std::printf(" %s", IsaName(isa));
  std::printf(" + scalar\n");
  bool ok = true;
  // The stage stands left of && so that it runs even after an earlier one has failed.
  if (colours) ok = Colours(threads) && ok;
  if (levels) ok = Levels(threads) && ok;
  if (logs) ok = Logs(threads) && ok;
  if (randomMillions > 0) ok = Random(randomMillions, threads) && ok;
  // Read after every stage has joined its threads. These counts are printed for information and do
  // not change the result.
  const auto slow = kelvane::crmath::SlowPaths();
  std::printf("slow paths: powf %lld, atan2f %lld; undecided roundings %lld\n", slow.powf,
              slow.atan2f, kelvane::crmath::UndecidedRoundings());
  std::printf(ok ? "PASS\n" : "FAIL\n");
  // 1 means a mismatch; 2 is kept for wrong arguments.
  return ok ? 0 : 1;
}
