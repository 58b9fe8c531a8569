// Reads resources out of a 64-bit Windows PE file on any platform (no loader needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::host {

struct ResourceLookup {
  bool found = false;
  std::vector<std::uint8_t> data;  // the resource's bytes when found
  std::string error;               // why not, when not found
};

// Looks up the resource of a named type (for example "PIPL") with a numeric id and language
// in the bytes of a PE32+ image file.
ResourceLookup FindNamedTypeResource(const std::vector<std::uint8_t>& image,
                                     const std::string& typeName, std::uint32_t id,
                                     std::uint32_t language);

// Reads the file at path and looks up its "PIPL" resource, id 16000, language 1033.
ResourceLookup ReadPiplResource(const std::string& path);

}  // namespace kelvane::host
