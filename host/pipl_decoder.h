// Turns the bytes of a PIPL resource back into readable properties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvane::host {

struct PiplEntry {
  std::uint32_t offset = 0;        // of the property within the resource data
  std::string vendor;              // four characters, as written ("9ZQK")
  std::string key;                 // four characters, as written ("eVER")
  std::string kind;                // fourcc, int32, int16, version, counted-text, text, bytes
  std::string value;               // printable value
  std::vector<std::uint8_t> data;  // the property's data, as long as its length field says
};

struct PiplDecoding {
  bool ok = false;
  std::vector<PiplEntry> properties;
  std::string error;
};

// Decodes header and properties; keys the property table knows are shown by their kind,
// others as hexadecimal bytes.
PiplDecoding DecodePipl(const std::vector<std::uint8_t>& bytes);

// ReadPiplResource then DecodePipl: the properties of the DLL at path.
PiplDecoding DecodePiplOfFile(const std::string& path);

// One line per property: "key kind value".
std::string FormatPiplProperties(const std::vector<PiplEntry>& properties);

}  // namespace kelvane::host
