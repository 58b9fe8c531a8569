// "Did you mean" for mistyped names: the closest candidates by edit distance, ignoring case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

// Up to `limit` candidates close to `typed`: names that contain it (or that it contains)
// first, then those within a few edits, nearest first.
std::vector<std::string> ClosestNames(std::string_view typed,
                                      const std::vector<std::string>& candidates,
                                      std::size_t limit = 4);

// "; did you mean A, B or C?" or "" when nothing is close.
std::string DidYouMean(std::string_view typed, const std::vector<std::string>& candidates);

std::string ToLower(std::string_view text);

}  // namespace kelvane::cli
