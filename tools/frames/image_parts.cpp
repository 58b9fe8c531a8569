#include "tools/image_parts.h"

#include <charconv>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

// Enough to name them in a message; a file with more is still refused or read by number.
constexpr int kPartsNamed = 16;

// Looking for a part that is not there leaves an error on the reader; it is none of the file's.
bool HasPart(OIIO::ImageInput& in, int part) {
  const bool found = in.seek_subimage(part, 0);
  if (!found) in.geterror();
  return found;
}

int Chosen(OIIO::ImageInput& in, int part) {
  in.seek_subimage(part, 0);
  in.geterror();
  return part;
}

std::string NameOf(OIIO::ImageInput& in, int part) {
  const std::string name = in.spec().get_string_attribute("name");
  return name.empty() ? fmt::format("{}", part) : fmt::format("{} \"{}\"", part, name);
}

std::string PartList(OIIO::ImageInput& in) {
  std::vector<std::string> names;
  for (int part = 0; part < kPartsNamed && HasPart(in, part); ++part)
    names.push_back(NameOf(in, part));
  return fmt::format("{}{}", fmt::join(names, ", "), HasPart(in, kPartsNamed) ? ", ..." : "");
}

std::optional<int> NumberIn(const std::string& text) {
  int number = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec != std::errc() || end != text.data() + text.size() || number < 0) return std::nullopt;
  return number;
}

}  // namespace

int ChoosePart(OIIO::ImageInput& in, const std::string& path, const std::string& part) {
  if (part.empty()) {
    if (!HasPart(in, 1)) return Chosen(in, 0);
    throw CliError(
        fmt::format("image {} holds several images ({}): choose the one to grade with --part N "
                    "or --part NAME",
                    path, PartList(in)));
  }
  if (const std::optional<int> number = NumberIn(part)) {
    if (HasPart(in, *number)) return Chosen(in, *number);
  } else {
    for (int i = 0; HasPart(in, i); ++i)
      if (in.spec().get_string_attribute("name") == part) return Chosen(in, i);
  }
  throw CliError(fmt::format("image {} has no part {}; its parts are {}", path, Abbreviated(part),
                             PartList(in)));
}

}  // namespace kelvane::cli
