#include "tools/preset_scan.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/cli_error.h"
#include "tools/preset.h"

namespace kelvane::cli {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  void Run() {
    for (std::size_t i = 0; i < text_.size();) {
      const char c = text_[i];
      if (c == '"') {
        i = String(i);
      } else if (c == '{' || c == '[') {
        if (open_.size() == kMaxPresetDepth)
          Fail(i, fmt::format("malformed preset: nested deeper than {} levels", kMaxPresetDepth));
        open_.push_back(c);
        expectKey_ = c == '{';
        ++i;
      } else if (c == '}' || c == ']') {
        if (!open_.empty()) open_.pop_back();
        expectKey_ = false;
        ++i;
      } else if (c == ',') {
        expectKey_ = !open_.empty() && open_.back() == '{';
        ++i;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        i = Number(i);
      } else {
        ++i;
      }
    }
  }

 private:
  [[noreturn]] void Fail(std::size_t offset, const std::string& what) const {
    const auto [line, column] = LineAndColumn(text_, offset);
    throw CliError(fmt::format("{}:{}:{}: {}", source_, line, column, what));
  }

  // Returns the offset after the closing quote (or the end of an unterminated string).
  std::size_t String(std::size_t start) {
    std::size_t i = start + 1;
    while (i < text_.size() && text_[i] != '"') i += text_[i] == '\\' ? 2 : 1;
    const std::size_t end = std::min(i + 1, text_.size());
    if (expectKey_ && open_.size() == 1) TopLevelKey(start, end);
    expectKey_ = false;
    return end;
  }

  void TopLevelKey(std::size_t start, std::size_t end) {
    std::string name;
    try {
      name = nlohmann::json::parse(text_.substr(start, end - start)).get<std::string>();
    } catch (const nlohmann::json::exception&) {
      return;  // the parser reports the bad string
    }
    const auto [it, fresh] = firstAt_.try_emplace(name, start);
    if (!fresh) {
      const auto [line, column] = LineAndColumn(text_, it->second);
      Fail(start, fmt::format("{} is given twice (first at line {}, column {})", Abbreviated(name),
                              line, column));
    }
  }

  std::size_t Number(std::size_t start) {
    std::size_t i = start;
    auto isNumberChar = [](char c) {
      return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
    };
    while (i < text_.size() && isNumberChar(text_[i])) ++i;
    const std::string token(text_.substr(start, i - start));
    if (std::isinf(std::strtod(token.c_str(), nullptr)))
      Fail(start, fmt::format("the number {} is too large", Abbreviated(token, 24)));
    expectKey_ = false;
    return i;
  }

  std::string_view text_;
  const std::string& source_;
  std::vector<char> open_;
  bool expectKey_ = false;
  std::unordered_map<std::string, std::size_t> firstAt_;
};

}  // namespace

void ScanPresetText(std::string_view text, const std::string& source) {
  Scanner(text, source).Run();
}

}  // namespace kelvane::cli
