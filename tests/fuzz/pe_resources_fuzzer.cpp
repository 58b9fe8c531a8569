// The PE resource reader on any bytes: a resource found lies inside the file, a lookup that
// fails says why; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> image(data, data + size);
  const kelvane::host::ResourceLookup found =
      kelvane::host::FindNamedTypeResource(image, "PIPL", 16000, 1033);
  if (found.found && found.data.size() > size) std::abort();
  if (!found.found && found.error.empty()) std::abort();
  return 0;
}
