// Rows of a file frame into the host's ARGB worlds and back, for rendering a frame whole or in
// strips of rows. The host's 16-bit worlds hold 0..32768; 8-bit and float use 0..255 and 0..1.
#pragma once

#include <optional>

#include "host/render_api.h"
#include "host/worlds.h"
#include "tools/file_frame.h"
#include "tools/image_buffer.h"

namespace kelvane::cli {

// The host depth a file renders at: `asked` when given, else 8 for 8-bit files and 32 for
// everything else (a 16-bit file's values survive a null grade exactly only at 32).
SampleDepth HostDepthOf(SampleType type, std::optional<SampleDepth> asked);

// Rows y0 .. y0 + world.Height() - 1 of the frame into the world: red, green and blue (grey
// into all three), alpha or opaque.
void FillHostRows(const FileFrame& frame, int y0, host::HostWorld& world);

// The world's rows back into rows y0... of `out`: red, green, blue and alpha where `out` has
// them; a grey frame gets the luma (the grey itself where the three are equal); any other
// channel stays as it was.
void TakeHostRows(const host::HostWorld& world, int y0, FileFrame& out);
// The same from a whole frame image in the host's layout.
void TakeHostRows(const host::FrameImage& image, FileFrame& out);

}  // namespace kelvane::cli
