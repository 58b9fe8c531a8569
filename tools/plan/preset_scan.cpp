/*
 * Walks JSON text once, character by character, and throws CliError at the first fault to be
 * caught before a parser runs. A stack of open brackets carries the state: its size is the nesting
 * depth, and the latest key of each open object gives the path that request messages quote. A flag
 * set after '{', and after a comma in an object, tells names from string values. Brackets that do
 * not pair pass through for the parser to report.
 */
#include "tools/preset_scan.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/cli_error.h"
#include "tools/preset.h"

namespace kelvane::cli {
namespace {

struct ScanRules {
  std::size_t maxDepth;
  std::size_t maxKeys;  // per object; 0: any number
  bool request;         // faults name the field, not the line
  bool uniqueTopLevel;  // a preset names each parameter once
};

class Scanner {
 public:
  Scanner(std::string_view text, const std::string& source, const ScanRules& rules)
      : text_(text), source_(source), rules_(rules) {}

  std::vector<std::string> Run() {
    for (std::size_t i = 0; i < text_.size();) {
      const char c = text_[i];
      if (c == '"') {
        i = String(i);
      } else if (c == '{' || c == '[') {
        // Tested before the push, so with a limit of 64 the 64th bracket opens and the 65th fails.
        // A request's message then ends at the key whose value goes too deep.
        if (open_.size() == rules_.maxDepth)
          Fail(i, fmt::format("nested deeper than {} levels", rules_.maxDepth));
        open_.push_back({c, 0, {}});
        expectKey_ = c == '{';
        ++i;
      } else if (c == '}' || c == ']') {
        if (!open_.empty()) open_.pop_back();
        expectKey_ = false;
        ++i;
      } else if (c == ',') {
        expectKey_ = !open_.empty() && open_.back().bracket == '{';
        ++i;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        i = Number(i);
      } else if (c == '\0') {
        Fail(i, "a NUL byte in the text");
      } else {
        ++i;
      }
    }
    return std::move(topLevel_);
  }

 private:
  struct Open {
    char bracket;
    std::size_t keys;
    std::string key;  // the latest key of an object
  };

  // Arrays add nothing to the path: a fault inside {"a": [{"b": ...}]} is named a.b.
  std::string Field() const {
    std::string path;
    for (const Open& open : open_)
      if (open.bracket == '{' && !open.key.empty()) path += (path.empty() ? "" : ".") + open.key;
    return Abbreviated(path);
  }

  // `malformed`: a fault of the text as such (depth, NUL), said so in a preset's message.
  [[noreturn]] void Fail(std::size_t offset, const std::string& what, bool malformed = true) const {
    if (rules_.request) {
      const std::string field = Field();
      throw CliError(field.empty() ? fmt::format("malformed request: {}", what)
                                   : fmt::format("malformed request: '{}': {}", field, what));
    }
    const auto [line, column] = LineAndColumn(text_, offset);
    throw CliError(fmt::format("{}:{}:{}: {}{}", source_, line, column,
                               malformed ? "malformed preset: " : "", what));
  }

  // Returns the offset after the closing quote (or the end of an unterminated string).
  std::size_t String(std::size_t start) {
    // An escape skips two characters, so the quote in \" does not end the string. A backslash as
    // the last character takes i past the end, and the min below brings the result back to the
    // text's size.
    std::size_t i = start + 1;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    const std::size_t end = std::min(i + 1, text_.size());
    if (expectKey_ && !open_.empty()) Key(start, end);
    expectKey_ = false;
    return end;
  }

  void Key(std::size_t start, std::size_t end) {
    Open& object = open_.back();
    if (rules_.maxKeys != 0 && ++object.keys > rules_.maxKeys) {
      object.key.clear();  // the fault is the object's
      Fail(start, fmt::format("more than {} names in one object", rules_.maxKeys));
    }
    std::string name;
    try {
      name = nlohmann::json::parse(text_.substr(start, end - start)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return;  // the parser reports the bad string
    }
    object.key = name;
    if (open_.size() != 1) return;
    // try_emplace copies the name, which leaves it whole to be moved into topLevel_ or quoted in
    // the message. In a request a repeat passes and is listed once.
    const auto [it, fresh] = firstAt_.try_emplace(name, start);
    if (fresh) {
      topLevel_.push_back(std::move(name));
    } else if (rules_.uniqueTopLevel) {
      const auto [line, column] = LineAndColumn(text_, it->second);
      const auto [atLine, atColumn] = LineAndColumn(text_, start);
      throw CliError(fmt::format("{}:{}:{}: {} is given twice (first at line {}, column {})",
                                 source_, atLine, atColumn, Abbreviated(name), line, column));
    }
  }

  std::size_t Number(std::size_t start) {
    std::size_t i = start;
    auto isNumberChar = [](char c) {
      return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    while (i < text_.size() && isNumberChar(text_[i])) ++i;
    const std::string token(text_.substr(start, i - start));
    // strtod needs terminated text, hence the copy, and returns infinity on overflow: 1e999 fails,
    // 1e308 passes. Numbers too small for a double pass as well.
    if (std::isinf(std::strtod(token.c_str(), nullptr)))
      Fail(start, fmt::format("the number {} is too large", Abbreviated(token, 24)), false);
    expectKey_ = false;
    return i;
  }

  std::string_view text_;
  const std::string& source_;
  ScanRules rules_;
  std::vector<Open> open_;
  bool expectKey_ = false;
  std::unordered_map<std::string, std::size_t> firstAt_;
  std::vector<std::string> topLevel_;
};

}  // namespace

std::vector<std::string> ScanPresetText(std::string_view text, const std::string& source) {
  return Scanner(text, source, {kMaxPresetDepth, 0, false, true}).Run();
}

// The size is checked before the scan reads the text. RequestLimits starts out as zeros, and a
// maxBytes of 0 refuses every non-empty body, so a caller must set it; a maxKeys of 0 lifts that
// limit instead.
void ScanRequestText(std::string_view text, const RequestLimits& limits) {
  if (text.size() > limits.maxBytes)
    throw CliError(fmt::format("malformed request: the body is {} bytes; at most {}", text.size(),
                               limits.maxBytes));
  const std::string source = "request";
  Scanner(text, source, {limits.maxDepth, limits.maxKeys, true, false}).Run();
}

}  // namespace kelvane::cli
