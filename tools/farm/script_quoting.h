// Quoting for the two languages a farm script is written in: the shell body and the
// "#SBATCH" directives, which sbatch parses itself. Whatever the text, it comes back as one
// word in that language and nothing in it runs.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::cli {

// One POSIX shell word: single quotes, with each ' written as '\''. Throws CliError for a NUL,
// which no argument can hold; `what` names the value in the message.
std::string ShellWord(std::string_view text, std::string_view what);

// One word of an "#SBATCH" line: double quotes, with " and \ escaped by a backslash (sbatch
// reads both quote kinds and backslash escapes, and takes an unquoted # as a comment). Throws
// CliError for line breaks and other control characters, which would end the directive.
std::string SbatchWord(std::string_view text, std::string_view what);

}  // namespace kelvane::cli
