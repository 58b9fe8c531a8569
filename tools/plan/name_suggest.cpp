/*
 * Ranks candidate names by closeness to a mistyped one and words the best of them as the tail of
 * an error message. DidYouMean asks ClosestNames for its default number of names; that folds case,
 * scores each candidate by containment or by EditDistance, sorts by score and drops repeats. With
 * nothing close the result is an empty string, so a caller can append it unconditionally.
 */
#include "tools/name_suggest.h"

#include <algorithm>
#include <cctype>

namespace kelvane::cli {
namespace {

// Levenshtein distance in a single row: while cell j is computed, row[j] still holds the value for
// one letter less of a, row[j - 1] the new one, and diagonal the old row[j - 1]. "cat" to "cut"
// gives 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string ToLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> ClosestNames(std::string_view typed,
                                      const std::vector<std::string>& candidates,
                                      std::size_t limit) {
  const std::string key = ToLower(typed);
  struct Scored {
    std::size_t score;
    std::size_t order;
    const std::string* name;
  };
  std::vector<Scored> scored;
  // Short names still get two edits; a key of 12 letters allows 4.
  const std::size_t tolerance = std::max<std::size_t>(2, key.size() / 3);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::string name = ToLower(candidates[i]);
    // One or two letters occur inside too many names to count as a match.
    const bool contains = key.size() >= 3 && (name.find(key) != std::string::npos ||
                                              key.find(name) != std::string::npos);
    if (contains) {
      scored.push_back({0, i, &candidates[i]});
      continue;
    }
    // The distance is at least the difference in length: skip names that cannot be close,
    // so a long typed name costs no more than the names it could match.
    const std::size_t gap =
        key.size() > name.size() ? key.size() - name.size() : name.size() - key.size();
    if (gap > tolerance) continue;
    const std::size_t distance = EditDistance(key, name);
    if (distance <= tolerance) scored.push_back({distance, i, &candidates[i]});
  }
  // Equal scores keep the candidates' own order.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<std::string> out;
  for (const Scored& s : scored) {
    if (out.size() == limit) break;
    // Repeats are dropped before they count towards the limit.
    if (std::find(out.begin(), out.end(), *s.name) == out.end()) out.push_back(*s.name);
  }
  return out;
}

std::string DidYouMean(std::string_view typed, const std::vector<std::string>& candidates) {
  const std::vector<std::string> names = ClosestNames(typed, candidates);
  if (names.empty()) return "";
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + "?";
}

}  // namespace kelvane::cli
