// By-hand equivalence run of the vector kernels against the C run-time over billions of samples,
// on every core. Prints mismatches and fallback rates per domain.
//   simd_math_soak [millions of samples per domain, default 1000]
//   simd_math_soak 0 E   every float base in [-0.1, 1.5] with E exponents 1 / gamma
//   simd_math_soak N 0 S [pow|atan2]  random samples from seed S (runs in parallel take
//                        different seeds), only the powf or the atan2f domains if named
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/simd/atan2f_avx2.h"
#include "engine/simd/cpu_features.h"
#include "engine/simd/powf_avx2.h"
#include "tests/simd/chroma_pairs.h"

namespace {

using kelvane::simd::testing::SplitMix64;

// Elements per kernel call, and also the unit in which work is dealt out to the threads.
constexpr int kRow = 4096;
// Written once in main before any thread starts and only read afterwards, so it needs no lock.
std::uint64_t seedOffset = 0;

// Compares bits, not values: 0 and -0 count as different, and a NaN matches a NaN with the same
// bits, which == would reject.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, 4) == 0; }

// Shared by all threads of a run, hence atomic. Each thread adds its counts once per row, not once
// per element.
struct Tally {
  std::atomic<long long> samples{0}, mismatches{0}, fallbacks{0};
};

// Fills a row of inputs for one domain; returns the shared exponent for powf domains.
using Fill = std::function<float(SplitMix64&, float*, float*)>;

// Runs the atan2f kernel over at least total samples and compares each result with the C
// run-time's atan2f. The threads split the rows among themselves without a queue, and the line is
// printed after all have joined.
void RunAtan2(const char* name, long long total, const Fill& fill) {
  Tally tally;
  const unsigned threads = std::thread::hardware_concurrency();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    // t is copied because the loop goes on changing it; the rest is captured by reference, which
    // is sound because the threads are joined before this function returns.
    pool.emplace_back([&, t] {
      // The thread number sits in the low bits and the seed from the command line in the high 32,
      // so threads and parallel runs start from different states.
      SplitMix64 rng{0x5eed0000ULL + t + (seedOffset << 32)};
      std::vector<float> y(kRow), x(kRow), out(kRow);
      // A plain bool array, since std::vector<bool> packs its elements and cannot give the kernel
      // a bool pointer.
      std::unique_ptr<bool[]> all(new bool[kRow]);
      std::fill(all.get(), all.get() + kRow, true);
      // Thread t takes rows t, t + threads and so on; with 8 threads, thread 1 starts at 4096 and
      // then 36864. A row that begins below total is run in full, so a total of 1000000 becomes
      // 245 rows, or 1003520 samples.
      for (long long done = t * kRow; done < total; done += static_cast<long long>(threads) * kRow) {
        fill(rng, y.data(), x.data());
        // Every other row through the masked version, all elements wanted.
        const bool masked = (done / kRow) % 2 == 1;
        // done / kRow is the row's number across all threads. With an even number of threads each
        // one therefore stays with one version, and the two are balanced over the pool as a whole.
        // Both return how many elements took the fallback.
        const int fb =
            masked ? kelvane::simd::Atan2fRowWhereAvx2(y.data(), x.data(), all.get(), out.data(),
                                                       kRow)
                   : kelvane::simd::Atan2fRowAvx2(y.data(), x.data(), out.data(), kRow);
        long long bad = 0;
        for (int i = 0; i < kRow; ++i) bad += !SameBits(out[i], atan2f(y[i], x[i]));
        tally.samples += kRow;
        tally.mismatches += bad;
        tally.fallbacks += fb;
      }
    });
  }
  // The totals are complete only once every thread has joined.
  for (auto& th : pool) th.join();
  std::printf("atan2f %-34s samples %lld mismatches %lld fallback %.4f%%\n", name,
              tally.samples.load(), tally.mismatches.load(),
              100.0 * static_cast<double>(tally.fallbacks) / static_cast<double>(tally.samples));
}

// Works as RunAtan2 does, except that the kernel takes one exponent for a whole row. A run
// therefore tries far fewer exponents than bases: a billion samples cover 244141 rows and as many
// draws of the exponent.
void RunPow(const char* name, long long total, const Fill& fill) {
  Tally tally;
  const unsigned threads = std::thread::hardware_concurrency();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      SplitMix64 rng{0xba5e0000ULL + t + (seedOffset << 32)};
      // The second array exists because Fill is shared with the atan2f domains; the powf fills
      // leave it alone.
      std::vector<float> base(kRow), unused(kRow), out(kRow);
      std::unique_ptr<bool[]> all(new bool[kRow]);
      std::fill(all.get(), all.get() + kRow, true);
      for (long long done = t * kRow; done < total; done += static_cast<long long>(threads) * kRow) {
        // The exponent has to be drawn by the same call that fills the bases, since it applies to
        // this row alone.
        const float exponent = fill(rng, base.data(), unused.data());
        // Every other row through the masked version, all elements wanted.
        const bool masked = (done / kRow) % 2 == 1;
        const int fb = masked ? kelvane::simd::PowfRowWhereAvx2(base.data(), exponent, all.get(),
                                                                out.data(), kRow)
                              : kelvane::simd::PowfRowAvx2(base.data(), exponent, out.data(), kRow);
        long long bad = 0;
        for (int i = 0; i < kRow; ++i) bad += !SameBits(out[i], powf(base[i], exponent));
        tally.samples += kRow;
        tally.mismatches += bad;
        tally.fallbacks += fb;
      }
    });
  }
  for (auto& th : pool) th.join();
  std::printf("powf   %-34s samples %lld mismatches %lld fallback %.4f%%\n", name,
              tally.samples.load(), tally.mismatches.load(),
              100.0 * static_cast<double>(tally.fallbacks) / static_cast<double>(tally.samples));
}

// Gamma from 0.1 up to 9.97 gives exponents from 10 down to about 0.1003.
float LevelsExponent(SplitMix64& rng) { return 1.0f / rng.Uniform(0.1f, 9.97f); }

// Every float base in [-0.1, 1.5] with one exponent.
void RunPowExhaustive(float exponent, Tally& tally) {
  float lowest = -0.1f, highest = 1.5f;
  std::uint32_t negativeEnd, positiveEnd;
  // Among floats of one sign the bit pattern grows with the magnitude, so each half of the range
  // is one unbroken run of integers and can be counted through.
  std::memcpy(&negativeEnd, &lowest, 4);
  std::memcpy(&positiveEnd, &highest, 4);
  // Bit patterns 0..positiveEnd are the positive bases, 0x80000000..negativeEnd the negative.
  const std::uint64_t positives = positiveEnd + 1ULL, count = positives + (negativeEnd - 0x80000000ULL + 1);
  const unsigned threads = std::thread::hardware_concurrency();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      std::vector<float> base(kRow), out(kRow);
      // The rows are dealt out as in RunPow, but over indexes: count is 2106379471 for each
      // exponent, made up of 1069547521 patterns from 0 to 1.5 and 1036831950 from -0 to -0.1.
      for (std::uint64_t start = t * static_cast<std::uint64_t>(kRow); start < count;
           start += static_cast<std::uint64_t>(threads) * kRow) {
        // The last row is cut short, so each base is tested exactly once and none lies outside the
        // range.
        const int n = static_cast<int>(std::min<std::uint64_t>(kRow, count - start));
        for (int i = 0; i < n; ++i) {
          const std::uint64_t index = start + i;
          // Indexes below positives are bit patterns as they stand; the first one after them maps
          // to 0x80000000, which is -0, and the rest move on towards -0.1.
          const auto bits = static_cast<std::uint32_t>(
              index < positives ? index : 0x80000000ULL + (index - positives));
          std::memcpy(&base[i], &bits, 4);
        }
        const int fb = kelvane::simd::PowfRowAvx2(base.data(), exponent, out.data(), n);
        long long bad = 0;
        for (int i = 0; i < n; ++i) bad += !SameBits(out[i], powf(base[i], exponent));
        tally.samples += n;
        tally.mismatches += bad;
        tally.fallbacks += fb;
      }
    });
  }
  for (auto& th : pool) th.join();
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before any kernel call, because the kernels use instructions that a processor
  // without AVX2 and FMA cannot execute.
  if (!kelvane::simd::CpuHasAvx2Fma()) {
    std::puts("no AVX2 and FMA: nothing to check");
    return 0;
  }
  const long long total = (argc > 1 ? std::atoll(argv[1]) : 1000) * 1000000LL;
  const int exhaustiveExponents = argc > 2 ? std::atoi(argv[2]) : 0;
  // Base 0 lets the seed be given in decimal or, with 0x in front, in hexadecimal.
  seedOffset = argc > 3 ? std::strtoull(argv[3], nullptr, 0) : 0;
  // A fourth argument other than these two words sets neither flag, and then all domains run.
  const bool powOnly = argc > 4 && std::strcmp(argv[4], "pow") == 0;
  const bool atan2Only = argc > 4 && std::strcmp(argv[4], "atan2") == 0;
  // This mode replaces the random domains: it returns before them and does not use total.
  if (exhaustiveExponents > 0) {
    // 1 / gamma across the gamma range, then the round values people type.
    std::vector<float> exponents;
    // The gammas are evenly spaced with both ends included: three exponents come from 0.1, 5.035
    // and 9.97. The max keeps a single exponent from dividing by zero.
    for (int i = 0; i < exhaustiveExponents; ++i)
      exponents.push_back(1.0f / (0.1f + 9.87f * static_cast<float>(i) / static_cast<float>(std::max(1, exhaustiveExponents - 1))));
    for (float gamma : {2.2f, 1.8f, 0.5f, 1.2f, 0.8f, 1.1f, 0.9f, 2.0f, 3.0f})
      exponents.push_back(1.0f / gamma);
    Tally tally;
    // The exponents run one after another, each on all cores, and add up in one tally.
    for (float e : exponents) RunPowExhaustive(e, tally);
    std::printf("powf   every base in [-0.1,1.5] x %zu exponents samples %lld mismatches %lld fallback %.4f%%\n",
                exponents.size(), tally.samples.load(), tally.mismatches.load(),
                100.0 * static_cast<double>(tally.fallbacks) / static_cast<double>(tally.samples));
    return 0;
  }

  if (!powOnly) {
    // The same chroma and rotation as ChromaHuePair, written out here for colours that are not
    // limited to 8-bit steps.
    RunAtan2("chroma of random 16-bit colours", total, [](SplitMix64& rng, float* y, float* x) {
      for (int i = 0; i < kRow; ++i) {
        const float r = rng.Uniform(0, 1), g = rng.Uniform(0, 1), b = rng.Uniform(0, 1);
        const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
        const float u = (b - luma) / 1.772f, v = (r - luma) / 1.402f;
        y[i] = u * -0.9475003f - v * 0.31975487f;
        x[i] = u * -0.31975487f + v * 0.9475003f;
      }
      return 0.0f;
    });
    RunAtan2("uniform in [-3, 3]^2", total, [](SplitMix64& rng, float* y, float* x) {
      for (int i = 0; i < kRow; ++i) {
        y[i] = rng.Uniform(-3, 3);
        x[i] = rng.Uniform(-3, 3);
      }
      return 0.0f;
    });
    // y is x scaled by a power of two from -24 to 23 and a factor from -2 to 2. The ratio stays
    // moderate while x itself may be of any size, which independent random bits would seldom give.
    RunAtan2("any bits, exponents within 24", total, [](SplitMix64& rng, float* y, float* x) {
      for (int i = 0; i < kRow; ++i) {
        x[i] = rng.AnyBits();
        y[i] = std::ldexp(x[i], static_cast<int>(rng.Next() % 48) - 24) * rng.Uniform(-2, 2);
      }
      return 0.0f;
    });
    // Independent bits also bring in infinities, NaNs, subnormals and ratios far from 1.
    RunAtan2("any bits", total / 4, [](SplitMix64& rng, float* y, float* x) {
      for (int i = 0; i < kRow; ++i) {
        y[i] = rng.AnyBits();
        x[i] = rng.AnyBits();
      }
      return 0.0f;
    });
  }

  if (atan2Only) return 0;
  // About one base in sixteen is negative, where powf gives NaN unless the exponent is a whole
  // number.
  RunPow("levels: base [-0.1,1.5], 1/gamma", total, [](SplitMix64& rng, float* base, float*) {
    for (int i = 0; i < kRow; ++i) base[i] = rng.Uniform(-0.1f, 1.5f);
    return LevelsExponent(rng);
  });
  // The scale runs from 2^-20 down to 2^-129, past the smallest normal float at 2^-126, so
  // subnormal bases are covered.
  RunPow("levels: base [0,2^-20], 1/gamma", total / 4, [](SplitMix64& rng, float* base, float*) {
    for (int i = 0; i < kRow; ++i) base[i] = std::ldexp(rng.Uniform(0, 1), -20 - static_cast<int>(rng.Next() % 110));
    return LevelsExponent(rng);
  });
  // fabs clears the sign bit alone, so infinities and NaNs stay among the bases.
  RunPow("base any positive, y [-12,12]", total / 4, [](SplitMix64& rng, float* base, float*) {
    for (int i = 0; i < kRow; ++i) base[i] = std::fabs(rng.AnyBits());
    return rng.Uniform(-12, 12);
  });
  // Near 1 the logarithm is close to zero, and large exponents magnify any error in it.
  RunPow("base [0.9,1.1], y [-64,64]", total / 4, [](SplitMix64& rng, float* base, float*) {
    for (int i = 0; i < kRow; ++i) base[i] = rng.Uniform(0.9f, 1.1f);
    return rng.Uniform(-64, 64);
  });
  // The exponent is arbitrary bits too, possibly NaN or infinite, and holds for a whole row.
  RunPow("any bits", total / 8, [](SplitMix64& rng, float* base, float*) {
    for (int i = 0; i < kRow; ++i) base[i] = rng.AnyBits();
    return rng.AnyBits();
  });
  // The exit code is 0 whatever the counts; mismatches appear in the printed lines.
  return 0;
}
