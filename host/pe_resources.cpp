/*
 * Finds one resource in a PE32+ image by parsing its bytes directly. ReadPiplResource loads a file
 * and calls FindNamedTypeResource, which collects the header fields in a PeLayout, maps the
 * resource directory to a file offset and descends the tree by type, id and language to a data
 * entry. Offsets inside the tree count from its base, but the data entry holds an RVA, which has
 * to be mapped through the sections again. Reader returns 0 for a read out of bounds, so Has and
 * Inside are what tell a real zero from a missing field.
 */
#include "host/pe_resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "entry/pipl.h"

namespace kelvane::host {
namespace {

constexpr std::uint16_t kPe32PlusMagic = 0x20b;
// 256 MiB. The whole file is read into memory, so this also bounds the buffer.
constexpr std::uintmax_t kMaxLibraryBytes = std::uintmax_t{256} << 20;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
// Has two roles: in an entry's key it marks the offset of a name instead of an id, in its value a
// subdirectory instead of a data entry.
constexpr std::uint32_t kSubdirectoryBit = 0x80000000u;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kDirectoryHeaderSize = 16;
constexpr std::size_t kDirectoryEntrySize = 8;

// Bounds-checked little-endian reads over the file; every failure is reported once.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Compares with the bytes left instead of adding offset and size, a sum that could wrap.
  bool Has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  std::uint32_t U16(std::uint64_t offset) const {
    return Has(offset, 2) ? std::uint32_t(bytes_[offset] | (bytes_[offset + 1] << 8)) : 0;
  }
  // Tests all four bytes first, so a value cut off by the end reads as 0 and not as its lower
  // half.
  std::uint32_t U32(std::uint64_t offset) const {
    return Has(offset, 4) ? U16(offset) | (U16(offset + 2) << 16) : 0;
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

struct Section {
  std::uint32_t virtualAddress, virtualSize, rawSize, rawOffset;
};

struct PeLayout {
  std::vector<Section> sections;
  std::uint32_t resourceRva = 0;
  std::uint32_t resourceSize = 0;
};

// Follows the file's own order, because each structure's position comes from a field of the one
// before.
bool ParseHeaders(const Reader& r, PeLayout* pe, std::string* error) {
  if (!r.Has(0, 0x40) || r.U16(0) != 0x5a4d) {
    *error = "not a PE file (no MZ header)";
    return false;
  }
  // The 0x40 bytes tested above end with this four-byte field.
  const std::uint32_t peOffset = r.U32(0x3c);
  // 24 bytes are the signature and the 20-byte COFF header, so the section count and optional
  // header size below are present too.
  if (!r.Has(peOffset, 24) || r.U32(peOffset) != 0x00004550) {
    *error = "not a PE file (no PE signature)";
    return false;
  }
  const std::uint64_t coff = peOffset + 4;
  const std::uint32_t sectionCount = r.U16(coff + 2);
  const std::uint32_t optionalSize = r.U16(coff + 16);
  const std::uint64_t optional = coff + 20;
  if (!r.Has(optional, optionalSize) || optionalSize < 2 || r.U16(optional) != kPe32PlusMagic) {
    *error = "not a 64-bit PE file (no PE32+ optional header)";
    return false;
  }
  const std::uint32_t directoryCount = r.U32(optional + 108);
  // Directories start at offset 112 and take 8 bytes each, so reaching index 2 needs an optional
  // header of at least 136 bytes.
  if (directoryCount <= kResourceDirectoryIndex ||
      optionalSize < 112 + 8 * (kResourceDirectoryIndex + 1)) {
    *error = "PE file has no resource directory";
    return false;
  }
  pe->resourceRva = r.U32(optional + 112 + 8 * kResourceDirectoryIndex);
  pe->resourceSize = r.U32(optional + 112 + 8 * kResourceDirectoryIndex + 4);
  // The section table starts where the optional header's stated size ends, not at a fixed offset.
  const std::uint64_t table = optional + optionalSize;
  if (!r.Has(table, std::uint64_t(sectionCount) * kSectionHeaderSize)) {
    *error = "PE section table is truncated";
    return false;
  }
  for (std::uint32_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t s = table + i * kSectionHeaderSize;
    // Section lists the address before the virtual size, while the file stores them the other way
    // round, hence offset 12 before 8.
    pe->sections.push_back({r.U32(s + 12), r.U32(s + 8), r.U32(s + 16), r.U32(s + 20)});
  }
  if (pe->resourceRva == 0 || pe->resourceSize == 0) {
    *error = "PE file has no resources";
    return false;
  }
  return true;
}

// File offset of an RVA, or false when no section's raw data holds [rva, rva + size).
bool RvaToOffset(const PeLayout& pe, std::uint32_t rva, std::uint32_t size, std::uint64_t* out) {
  for (const Section& s : pe.sections) {
    // Counts only bytes that are both mapped and stored: memory beyond the raw size has no file
    // bytes, and raw bytes beyond the virtual size are padding. A virtual size of 0 falls back to
    // the raw size.
    const std::uint64_t extent = std::min(s.virtualSize ? s.virtualSize : s.rawSize, s.rawSize);
    // The sums are 64-bit, so an RVA near 4 GiB cannot wrap. With a section at 0x3000 whose raw
    // data starts at 0x1a00, RVA 0x3040 maps to 0x1a40.
    if (rva >= s.virtualAddress && std::uint64_t(rva) + size <= s.virtualAddress + extent) {
      *out = std::uint64_t(s.rawOffset) + (rva - s.virtualAddress);
      return true;
    }
  }
  return false;
}

// Holds a reference to the Reader, which in turn refers to the image, so both must outlive it.
class ResourceTree {
 public:
  ResourceTree(const Reader& r, std::uint64_t base, std::uint32_t size)
      : r_(r), base_(base), size_(size) {}

  // Entry value of the directory at dirOffset (relative to the tree) that matches a name
  // (when name is not empty) or an id.
  bool Find(std::uint32_t dirOffset, const std::u16string& name, std::uint32_t id,
            std::uint32_t* value) const {
    if (!Inside(dirOffset, kDirectoryHeaderSize)) return false;
    // Named entries and id entries have separate counts but form one array, which is scanned as a
    // whole.
    const std::uint32_t named = r_.U16(base_ + dirOffset + 12);
    const std::uint32_t ids = r_.U16(base_ + dirOffset + 14);
    for (std::uint32_t i = 0; i < named + ids; ++i) {
      const std::uint32_t entry = dirOffset + kDirectoryHeaderSize + i * kDirectoryEntrySize;
      if (!Inside(entry, kDirectoryEntrySize)) return false;
      const std::uint32_t key = r_.U32(base_ + entry);
      const bool keyIsName = (key & kSubdirectoryBit) != 0;
      // The key's top bit must agree with the kind of search. A name that cannot be read comes
      // back empty and so never equals the name sought.
      const bool match = name.empty() ? (!keyIsName && key == id)
                                      : (keyIsName && NameAt(key & ~kSubdirectoryBit) == name);
      if (match) {
        *value = r_.U32(base_ + entry + 4);
        return true;
      }
    }
    return false;
  }

  // An offset has to fit both the tree's stated size and the real file.
  bool Inside(std::uint64_t offset, std::uint64_t size) const {
    return offset <= size_ && size <= size_ - offset && r_.Has(base_ + offset, size);
  }
  std::uint64_t base() const { return base_; }

 private:
  // A name is a 16-bit length in UTF-16 units, then the units themselves with no terminator.
  std::u16string NameAt(std::uint32_t offset) const {
    if (!Inside(offset, 2)) return {};
    const std::uint32_t length = r_.U16(base_ + offset);
    if (!Inside(offset + 2, 2ull * length)) return {};
    std::u16string text;
    for (std::uint32_t i = 0; i < length; ++i) {
      text.push_back(char16_t(r_.U16(base_ + offset + 2 + 2 * i)));
    }
    return text;
  }

  const Reader& r_;
  std::uint64_t base_;
  std::uint32_t size_;
};

}  // namespace

ResourceLookup FindNamedTypeResource(const std::vector<std::uint8_t>& image,
                                     const std::string& typeName, std::uint32_t id,
                                     std::uint32_t language) {
  ResourceLookup result;
  const Reader r(image);
  PeLayout pe;
  if (!ParseHeaders(r, &pe, &result.error)) return result;
  std::uint64_t base = 0;
  if (!RvaToOffset(pe, pe.resourceRva, pe.resourceSize, &base)) {
    result.error = "PE resource directory lies outside the file's sections";
    return result;
  }
  const ResourceTree tree(r, base, pe.resourceSize);
  // Widens char by char, which is right for ASCII names only; the comparison is case-sensitive.
  const std::u16string wideType(typeName.begin(), typeName.end());
  const std::string what = "\"" + typeName + "\" resource " + std::to_string(id) + " (language " +
                           std::to_string(language) + ")";

  std::uint32_t typeDir = 0, idDir = 0, dataEntry = 0;
  // Each step needs the value found by the one before, with the top bit masked off to give an
  // offset. Type and id must lead to subdirectories, the language to a data entry.
  if (!tree.Find(0, wideType, 0, &typeDir) || !(typeDir & kSubdirectoryBit) ||
      !tree.Find(typeDir & ~kSubdirectoryBit, {}, id, &idDir) || !(idDir & kSubdirectoryBit) ||
      !tree.Find(idDir & ~kSubdirectoryBit, {}, language, &dataEntry) ||
      (dataEntry & kSubdirectoryBit)) {
    result.error = "no " + what + " in the PE file";
    return result;
  }
  if (!tree.Inside(dataEntry, 16)) {
    result.error = "the " + what + " has a truncated data entry";
    return result;
  }
  const std::uint32_t dataRva = r.U32(tree.base() + dataEntry);
  const std::uint32_t dataSize = r.U32(tree.base() + dataEntry + 4);
  std::uint64_t dataOffset = 0;
  // Section ranges come from the headers and can reach past the real end of the file, so the bytes
  // are checked again before the copy.
  if (!RvaToOffset(pe, dataRva, dataSize, &dataOffset) || !r.Has(dataOffset, dataSize)) {
    result.error = "the " + what + " lies outside the file";
    return result;
  }
  result.data.assign(image.begin() + std::ptrdiff_t(dataOffset),
                     image.begin() + std::ptrdiff_t(dataOffset + dataSize));
  result.found = true;
  return result;
}

ResourceLookup ReadPiplResource(const std::string& path) {
  ResourceLookup refused;
  // Devices, pipes and folders never end or are not DLLs; a huge file is not one either.
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (exists && !std::filesystem::is_regular_file(path, ec)) {
    refused.error = path + ": not a regular file";
    return refused;
  }
  // A missing path counts as size 0 and goes on to the open below, which reports it.
  const std::uintmax_t size = exists ? std::filesystem::file_size(path, ec) : 0;
  if (!ec && size > kMaxLibraryBytes) {
    refused.error = path + ": " + std::to_string(size) +
                    " bytes is too large for an effect library (at most " +
                    std::to_string(kMaxLibraryBytes >> 20) + " MiB)";
    return refused;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    refused.error = "cannot open " + path;
    return refused;
  }
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // Keeps only what was read; if the file shrank meanwhile, the zero-filled rest would be parsed
  // as content.
  image.resize(static_cast<std::size_t>(in.gcount()));
  ResourceLookup result =
      FindNamedTypeResource(image, kPiplResourceType, kPiplResourceId, kPiplResourceLanguage);
  if (!result.found) result.error = path + ": " + result.error;
  return result;
}

}  // namespace kelvane::host
