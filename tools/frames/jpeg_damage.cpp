// The JPEG half of tools/decoder_damage.h: a decode through libjpeg that keeps its warnings.
#include <csetjmp>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "tools/decoder_damage.h"

namespace kelvane::cli {
namespace {

struct Reporter {
  jpeg_error_mgr manager;
  std::jmp_buf fatal;
  char first[JMSG_LENGTH_MAX];
};

extern "C" void OnJpegFatal(j_common_ptr info) {
  Reporter* reporter = reinterpret_cast<Reporter*>(info->err);
  if (reporter->first[0] == '\0') info->err->format_message(info, reporter->first);
  std::longjmp(reporter->fatal, 1);
}

// Level -1 is a warning about the data (corrupt or missing bytes); others are traces.
extern "C" void OnJpegMessage(j_common_ptr info, int level) {
  Reporter* reporter = reinterpret_cast<Reporter*>(info->err);
  if (level < 0 && reporter->first[0] == '\0') info->err->format_message(info, reporter->first);
}

// Only plain C objects live between setjmp and longjmp.
bool Decode(std::FILE* file, Reporter& reporter) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&reporter.manager);
  reporter.manager.error_exit = OnJpegFatal;
  reporter.manager.emit_message = OnJpegMessage;
  if (setjmp(reporter.fatal) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  jpeg_start_decompress(&info);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * info.output_components, 1);
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

std::string JpegDamage(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "the file cannot be opened";
  Reporter reporter{};
  Decode(file, reporter);
  std::fclose(file);
  return reporter.first;
}

}  // namespace kelvane::cli
