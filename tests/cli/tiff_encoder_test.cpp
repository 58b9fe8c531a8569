// Our TIFF encoder against the library's own TIFF writer: the same directory entry for entry
// (Exif and all) but for the strips and the date, and the same pixels read back by libtiff,
// OpenImageIO and ffmpeg, for every channel count, both depths, odd sizes and each compression.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/grainy_pixels.h"
#include "tools/tiff_directory.h"
#include "tools/tiff_encoder.h"

namespace kelvane::cli {
namespace {

// Encodes the same grainy pixels twice, once with EncodeTiff and once with OpenImageIO's TIFF
// writer, then compares the two files entry by entry and pixel by pixel. LayoutOf builds the
// description both writers get, and CheckAgainstLibrary runs the whole comparison for one layout,
// so the first two tests only vary its input. The helpers hand data on through files with fixed
// names in the test temp folder: LibraryTiff leaves its file there, and CheckAgainstLibrary reads
// it again before deleting it. Two such checks running at once in one folder would overwrite each
// other's files.
constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kDateTime = 306;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "kelvane_tiff_encoder_" + name;
}

void Save(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives an empty vector, because the stream iterator is then at its
// end from the start.
std::vector<unsigned char> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Our encoder's file, through the output the tool writes its files with.
bool Encode(const OIIO::ImageSpec& layout, const std::vector<unsigned char>& pixels, int threads,
            std::vector<unsigned char>& bytes) {
  const std::string path = TempPath("encoded.tif");
  // Starts from an empty file, so that when the encoder declines and writes nothing, Load returns
  // no bytes rather than leftovers of an earlier run.
  Save(path, {});
  FileOutput file(path);
  const bool encoded = EncodeTiff(layout, pixels.data(), threads, file);
  // Must come before Load, so that the bytes read are the finished file. It has to succeed even
  // when EncodeTiff returned false.
  EXPECT_TRUE(file.Finish()) << file.Error();
  bytes = Load(path);
  std::remove(path.c_str());
  return encoded;
}

std::vector<unsigned char> LibraryTiff(const OIIO::ImageSpec& layout, const void* pixels) {
  const std::string path = TempPath("library.tif");
  auto out = OIIO::ImageOutput::create("tiff");
  EXPECT_TRUE(out->open(path, layout));
  // Naming the layout's own format as the buffer's format keeps the samples from being converted
  // on the way in.
  EXPECT_TRUE(out->write_image(layout.format, pixels));
  // The load below needs the finished file; before the close, parts of it may still be unwritten.
  out->close();
  return Load(path);
}

// Every entry but where the strips lie and when the file was written, sub-directories too.
void ExpectSameDirectory(const TiffDirectory& ours, const TiffDirectory& theirs) {
  std::vector<std::uint16_t> ourTags, theirTags;
  for (const TiffEntry& e : ours.entries) ourTags.push_back(e.tag);
  for (const TiffEntry& e : theirs.entries) theirTags.push_back(e.tag);
  // Equal lists mean equal lengths, which lets the loop index both directories with one i. The
  // ASSERT ends this call before it could run past the shorter one.
  ASSERT_EQ(ourTags, theirTags);
  for (std::size_t i = 0; i < ours.entries.size(); ++i) {
    const TiffEntry& a = ours.entries[i];
    const TiffEntry& b = theirs.entries[i];
    // Traces stack up through the recursion, so a mismatch inside a sub-directory is reported with
    // the outer tag as well as its own.
    SCOPED_TRACE(::testing::Message() << "tag " << a.tag);
    EXPECT_EQ(a.type, b.type);
    // Only count and value are let off, as the type was compared above. Compressed strips may
    // differ in length, which also moves the offsets, and the two files may be written in
    // different seconds.
    if (a.tag == kStripOffsets || a.tag == kStripByteCounts || a.tag == kDateTime) continue;
    EXPECT_EQ(a.count, b.count);
    // Ensures b.sub is set whenever a.sub is, before both are dereferenced.
    ASSERT_EQ(a.sub != nullptr, b.sub != nullptr);
    if (a.sub)
      ExpectSameDirectory(*a.sub, *b.sub);
    else
      EXPECT_EQ(a.value, b.value);
  }
}

// libtiff's own decoding of the rows: predictor undone, each strip checked.
std::vector<unsigned char> LibtiffRows(const std::string& path) {
  std::vector<unsigned char> rows;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (tiff == nullptr) {
    ADD_FAILURE() << "libtiff cannot open " << path;
    return rows;
  }
  std::uint32_t height = 0;
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  // Decoded size of one row, all channels included: 37 pixels of 2 channels at 8 bits make 74
  // bytes, and 70 such rows 5180, the size of the pixels encoded.
  const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize64(tiff));
  rows.resize(rowBytes * height);
  // Goes from top to bottom because libtiff decodes a compressed strip in sequence. A row that
  // fails is reported and the loop carries on.
  for (std::uint32_t y = 0; y < height; ++y)
    EXPECT_EQ(TIFFReadScanline(tiff, rows.data() + rowBytes * y, y, 0), 1) << "row " << y;
  TIFFClose(tiff);
  return rows;
}

// The description OpenImageIO reads (but the date), having checked that its pixels are these.
std::string ReadWithLibrary(const std::string& path, const std::vector<unsigned char>& pixels) {
  OIIO::ImageSpec config;
  // Otherwise OpenImageIO multiplies colour by alpha while reading, and images with an alpha
  // channel would not match the pixels written.
  config.attribute("oiio:UnassociatedAlpha", 1);  // straight alpha, as stored
  auto in = OIIO::ImageInput::open(path, &config);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path << ": " << OIIO::geterror();
    return {};
  }
  OIIO::ImageSpec read = in->spec();
  std::vector<unsigned char> back(read.image_bytes());
  EXPECT_TRUE(in->read_image(0, 0, 0, read.nchannels, read.format, back.data()));
  EXPECT_EQ(back, pixels) << path;
  read.erase_attribute("DateTime");
  return read.serialize(OIIO::ImageSpec::SerialText);
}

// The compression may carry a level after a colon, as in "zip:9"; a bare "zip" names none.
OIIO::ImageSpec LayoutOf(int width, int height, int channels, OIIO::TypeDesc format,
                         const std::string& compression) {
  OIIO::ImageSpec layout(width, height, channels, format);
  layout.attribute("oiio:UnassociatedAlpha", 1);
  layout.attribute("compression", compression);
  layout.attribute("XResolution", 300.0f);
  layout.attribute("YResolution", 300.0f);
  layout.attribute("ResolutionUnit", "in");
  layout.attribute("Software", "Lavc59.37.100");
  return layout;
}

// Encodes, checks what the file says and holds, and returns the file.
std::vector<unsigned char> CheckAgainstLibrary(const OIIO::ImageSpec& layout, int threads) {
  const std::vector<unsigned char> pixels = GrainyPixels(layout);
  std::vector<unsigned char> ours;
  EXPECT_TRUE(Encode(layout, pixels, threads, ours));
  const std::vector<unsigned char> theirs = LibraryTiff(layout, pixels.data());
  const auto ourDirectory = ParseTiffDirectory(ours);
  const auto theirDirectory = ParseTiffDirectory(theirs);
  EXPECT_TRUE(ourDirectory && theirDirectory);
  // ASSERT cannot be used in a function that returns a value, so a directory that failed to parse
  // is reported above and skipped here.
  if (ourDirectory && theirDirectory) ExpectSameDirectory(*ourDirectory, *theirDirectory);

  const std::string path = TempPath("ours.tif");
  Save(path, ours);
  EXPECT_EQ(LibtiffRows(path), pixels);
  // Each call also compares its own file's pixels, so this covers both decodes as well as the two
  // descriptions.
  EXPECT_EQ(ReadWithLibrary(path, pixels), ReadWithLibrary(TempPath("library.tif"), pixels));
  std::remove(path.c_str());
  std::remove(TempPath("library.tif").c_str());
  return ours;
}

// Nine layouts, four compressions and two thread counts make 72 comparisons. One and three threads
// are held to the same library result, so the thread count must not show in the entries compared
// or in the pixels.
TEST(TiffEncoder, WritesTheLibrarysDirectoryAndPixels) {
  for (const auto& [width, height, channels, format] :
       std::vector<std::tuple<int, int, int, OIIO::TypeDesc>>{
           {1, 1, 1, OIIO::TypeDesc::UINT8},
           {37, 70, 2, OIIO::TypeDesc::UINT8},  // a short last strip
           {64, 33, 3, OIIO::TypeDesc::UINT8},
           {33, 96, 4, OIIO::TypeDesc::UINT8},
           {5, 3, 1, OIIO::TypeDesc::UINT16},
           {19, 65, 2, OIIO::TypeDesc::UINT16},
           {41, 6, 3, OIIO::TypeDesc::UINT16},
           {123, 101, 4, OIIO::TypeDesc::UINT16},
           {17, 999, 3, OIIO::TypeDesc::UINT16}}) {  // strips written in several batches
    for (const std::string compression : {"zip:1", "zip", "zip:9", "none"}) {
      for (int threads : {1, 3}) {
        SCOPED_TRACE(::testing::Message()
                     << width << "x" << height << " " << channels << " " << format.c_str() << " "
                     << compression << " on " << threads << " threads");
        CheckAgainstLibrary(LayoutOf(width, height, channels, format, compression), threads);
      }
    }
  }
}

TEST(TiffEncoder, KeepsTheDescriptionExifAndStripHeight) {
  OIIO::ImageSpec layout = LayoutOf(300, 200, 4, OIIO::TypeDesc::UINT16, "zip:1");
  layout.attribute("oiio:ColorSpace", "sRGB");  // an Exif directory of its own
  layout.attribute("ImageDescription", "graded");
  layout.attribute("Artist", "colourist");
  layout.attribute("Copyright", "studio");
  layout.attribute("DateTime", "2026:12:31 23:59:58");
  layout.attribute("Exif:ExposureTime", 0.02f);
  layout.attribute("Exif:ISOSpeedRatings", 400);
  layout.attribute("Orientation", 1);
  const unsigned char profile[] = {0, 0, 0, 8, 'k', 'e', 'l', 'v'};
  // The type is an array of 8 bytes; a plain UINT8 would store only the first.
  layout.attribute("ICCProfile", OIIO::TypeDesc(OIIO::TypeDesc::UINT8, sizeof profile), profile);
  layout.x = 16;  // an origin: position tags
  layout.y = 8;
  const auto withExif = ParseTiffDirectory(CheckAgainstLibrary(layout, 4));
  ASSERT_TRUE(withExif);
  // Agreement with the library would also hold if both files lacked the entry, so its presence is
  // checked directly.
  const TiffEntry* exif = withExif->Find(34665);
  ASSERT_TRUE(exif != nullptr && exif->sub != nullptr);
  EXPECT_FALSE(exif->sub->entries.empty());
  // The image is 200 rows high, so this asks for a single strip. The attributes set above stay in
  // force for the second comparison.
  layout.attribute("tiff:RowsPerStrip", 200);  // the input's strips, as --compression keeps them
  const auto directory = ParseTiffDirectory(CheckAgainstLibrary(layout, 4));
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->Number(278), 200u);
}

TEST(TiffEncoder, FfmpegDecodesTheSamePixels) {
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const OIIO::ImageSpec layout = LayoutOf(301, 147, 4, OIIO::TypeDesc::UINT16, "zip:1");
  const std::vector<unsigned char> pixels = GrainyPixels(layout);
  std::vector<unsigned char> ours;
  ASSERT_TRUE(Encode(layout, pixels, 4, ours));
  const std::string tif = TempPath("ffmpeg.tif");
  const std::string raw = TempPath("ffmpeg.raw");
  Save(tif, ours);
  // The raw output has no header: 301 x 147 pixels x 4 channels x 2 bytes = 353976 bytes, the same
  // arrangement as the pixels vector.
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i '" + tif +
                         "' -f rawvideo -pix_fmt rgba64le '" + raw + "'")
                            .c_str()),
            0);
  EXPECT_EQ(Load(raw), pixels);  // ffmpeg's little-endian samples, as ours are in memory
  std::remove(tif.c_str());
  std::remove(raw.c_str());
}

TEST(TiffEncoder, LeavesWhatItCannotEncodeToTheLibrary) {
  // Large enough for every layout below: the widest, 8 x 8 x 3 floats, takes 768 of these 1024
  // bytes.
  const std::vector<unsigned char> pixels(8 * 8 * 4 * 4);
  // Two sample formats, two compressions, and the zip levels just outside the 1 and 9 that the
  // first test expects to be encoded.
  for (const OIIO::ImageSpec& layout : {LayoutOf(8, 8, 3, OIIO::TypeDesc::FLOAT, "zip:1"),
                                        LayoutOf(8, 8, 3, OIIO::TypeDesc::HALF, "zip:1"),
                                        LayoutOf(8, 8, 3, OIIO::TypeDesc::UINT16, "lzw"),
                                        LayoutOf(8, 8, 3, OIIO::TypeDesc::UINT8, "packbits"),
                                        LayoutOf(8, 8, 3, OIIO::TypeDesc::UINT8, "zip:0"),
                                        LayoutOf(8, 8, 3, OIIO::TypeDesc::UINT8, "zip:10")}) {
    SCOPED_TRACE(std::string(layout.format.c_str()) + " " +
                 std::string(layout.get_string_attribute("compression")));
    std::vector<unsigned char> bytes;
    EXPECT_FALSE(Encode(layout, pixels, 2, bytes));
    EXPECT_TRUE(bytes.empty());  // nothing written
  }
}

}  // namespace
}  // namespace kelvane::cli
