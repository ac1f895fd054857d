#pragma once

#include <cstdint>

namespace ruz::demo {

// A small pseudo-random generator (SplitMix64) whose sequence depends only on its seed, the
// same on every compiler and library, so that a demo store is the same for the same seed.
class Aleatorio {
 public:
  explicit Aleatorio(std::uint64_t semente) : estado_(semente) {}

  std::uint64_t Proximo() {
    std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A whole number from `minimo` to `maximo`, both included (minimo <= maximo).
  std::int64_t Entre(std::int64_t minimo, std::int64_t maximo) {
    const auto faixa = static_cast<std::uint64_t>(maximo - minimo) + 1;
    return minimo + static_cast<std::int64_t>(Proximo() % faixa);
  }

  // True with a chance of `vezes` in `em`.
  bool Chance(int vezes, int em) { return Entre(1, em) <= vezes; }

 private:
  std::uint64_t estado_;
};

}  // namespace ruz::demo
