/*
 * Wraps text in quotes one character at a time, in the syntax of the shell or of sbatch, and
 * throws CliError for characters that syntax cannot carry. For example, it's becomes 'it'\''s' for
 * the shell.
 */
#include "tools/script_quoting.h"

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {

std::string ShellWord(std::string_view text, std::string_view what) {
  std::string word = "'";
  for (char c : text) {
    if (c == '\0') throw CliError(fmt::format("{} contains a NUL character", what));
    if (c == '\'')
      word += "'\\''";
    else
      word += c;
  }
  return word + "'";
}

std::string SbatchWord(std::string_view text, std::string_view what) {
  std::string word = "\"";
  for (char c : text) {
    // Where char is signed, UTF-8 bytes would be negative and fail the test below as control
    // characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f)
      throw CliError(
          fmt::format("{} contains a line break or control character, which cannot go into "
                      "an #SBATCH line: {:?}",
                      what, text));
    if (c == '"' || c == '\\') word += '\\';
    word += c;
  }
  return word + "\"";
}

}  // namespace kelvane::cli
