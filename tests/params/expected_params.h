// The parameters as the host must receive them, written out independently of the effect's
// table: leading rows, the Master band, the secondary group. The other bands repeat Master.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace kelvane::expected {

// Spells out the full list of parameter records by hand, so that a test can compare the host's
// registrations with a second source. Small helpers build one Param per kind and fill in what rows
// of that kind share, while the remaining fields keep the struct's defaults. MasterBand lists one
// band, and AllParams joins the leading rows, four shifted copies of that band and the secondary
// group. Position is part of the contract: the row at position i must have index i + 1. The enum
// values go unchanged into the record's kind field.
enum Kind : std::int32_t {
  Angle = 3,
  Checkbox = 4,
  Color = 5,
  Popup = 7,
  Slider = 10,
  Start = 13,
  End = 14
};

// The helpers fill this by aggregate initialisation, so the order of the fields matters: swapping
// min and max, for instance, would silently swap them in every slider row. textString is the
// number passed to the string cache, and text is the content expected behind it. Rows without such
// a text keep -1 and null, and the null makes the test skip the content check.
struct Param {
  std::int32_t index;
  std::int32_t id;
  Kind kind;
  const char* name;
  std::uint32_t flags;
  float def = 0;  // slider default; popup default item; checkbox default
  float min = 0;  // slider valid range
  float max = 0;
  std::int32_t textString = -1;  // popup items or checkbox label
  const char* text = nullptr;
  std::int16_t itemCount = 0;
  std::array<std::uint8_t, 4> color{};
};

inline Param S(std::int32_t index, std::int32_t id, const char* name, std::uint32_t flags,
               float def, float min, float max) {
  return {index, id, Slider, name, flags, def, min, max};
}
inline Param C(std::int32_t index, std::int32_t id, const char* name, std::uint8_t r,
               std::uint8_t g, std::uint8_t b) {
  Param p{index, id, Color, name, 0x42};
  // Alpha comes first and is fixed at 255, so the Gray Balance row becomes the bytes 255, 128,
  // 128, 128.
  p.color = {255, r, g, b};
  return p;
}
inline Param A(std::int32_t index, std::int32_t id, const char* name) {
  return {index, id, Angle, name, 0x40};
}
inline Param G(std::int32_t index, std::int32_t id, const char* name, std::uint32_t flags = 0) {
  return {index, id, Start, name, flags};
}
// The empty name leaves the name field of the expected record entirely zero.
inline Param E(std::int32_t index, std::int32_t id) { return {index, id, End, "", 0}; }
inline Param P(std::int32_t index, std::int32_t id, const char* name, std::uint32_t flags,
               std::int32_t itemsString, const char* items, std::int16_t count) {
  // The last value is def, so a popup row has 1 as both its value and its default.
  Param p{index, id, Popup, name, flags, 1};
  p.textString = itemsString;
  p.text = items;
  // The count is not derived from the text, so the two must be kept in step: three bars in the
  // Output items mean four items.
  p.itemCount = count;
  return p;
}
inline Param B(std::int32_t index, std::int32_t id, const char* name, std::int32_t labelString,
               const char* label) {
  Param p{index, id, Checkbox, name, 0x2, 0};
  p.textString = labelString;
  p.text = label;
  return p;
}

inline std::vector<Param> MasterBand() {
  // Indexes run in row order from 14 to 30, but the ids 17 to 33 do not follow them: index 22 has
  // id 28, while index 23 has id 25. Renumbering the ids to match the rows would break the
  // comparison.
  return {
      G(14, 17, "Master Parameters", 0x20),
      G(15, 18, "Hue Balance and Angle", 0x20),
      A(16, 19, "Hue Angle"),
      S(17, 20, "Balance Magnitude", 0x40, 0, 0, 100),
      S(18, 21, "Balance Gain", 0x40, 50, 1, 100),
      A(19, 22, "Balance Angle"),
      E(20, 23),
      S(21, 24, "Saturation", 0, 100, 0, 200),
      S(22, 28, "Input Black Level", 0, 0, 0, 253),
      C(23, 25, "Input Black Picker", 0, 0, 0),
      S(24, 29, "Input Gray Level", 0, 1, 0.1f, 9.97f),
      C(25, 26, "Input Gray Picker", 128, 128, 128),
      S(26, 30, "Input White Level", 0, 255, 2, 255),
      C(27, 27, "Input White Picker", 255, 255, 255),
      S(28, 31, "Output Black Level", 0, 0, 0, 253),
      S(29, 32, "Output White Level", 0, 255, 2, 255),
      E(30, 33),
  };
}

inline std::vector<Param> AllParams() {
  std::vector<Param> all = {
      P(1, 1, "Output", 0x2, 4, "Composite|Luma|Mask|Tonal Range", 4),
      B(2, 2, " ", 5, "Show Split View"),
      P(3, 3, "Layout", 0, 7, "Horizontal|Vertical", 2),
      S(4, 4, "Split View Percent", 0, 50, 0, 100),
      C(5, 5, "Black Balance", 0, 0, 0),
      C(6, 6, "Gray Balance", 128, 128, 128),
      C(7, 7, "White Balance", 255, 255, 255),
      G(8, 8, "Tonal Range Definition"),
      S(9, 10, "Shadow Threshold", 0x40, 64, 0, 255),
      S(10, 11, "Shadow Softness", 0x40, 10, 0, 255),
      S(11, 12, "Highlight Threshold", 0x40, 192, 0, 253),
      S(12, 13, "Highlight Softness", 0x40, 10, 0, 255),
      E(13, 15),
  };
  const char* groupNames[] = {"Master Parameters", "Shadow Parameters", "Midtone Parameters",
                              "Highlight Parameters"};
  for (int band = 0; band < 4; ++band) {
    // Each pass changes copies of the rows, so the shifts do not add up from band to band. The
    // step of 17 is the number of rows in a band: for band 2 the group start moves from index 14
    // and id 17 to index 48 and id 51.
    for (Param p : MasterBand()) {
      p.index += 17 * band;
      p.id += 17 * band;
      // The index has already been shifted here, hence the same shift on the right-hand side. Only
      // the outer group start takes the band's name; the inner rows repeat their names unchanged.
      if (p.index == 14 + 17 * band) p.name = groupNames[band];
      all.push_back(p);
    }
  }
  // Continues directly after the last band row, which has index 81 and id 84. The three threshold
  // groups look alike but differ in flags: Start Threshold has 0x2 under Hue and 0 under
  // Saturation and Luma.
  const std::vector<Param> secondary = {
      G(82, 85, "Secondary Color Correction"),
      G(83, 89, "Hue"),
      S(84, 92, "Start Threshold", 0x2, 0, 0, 100),
      S(85, 93, "Start Softness", 0, 0, 0, 100),
      S(86, 94, "End Softness", 0x2, 100, 0, 100),
      S(87, 95, "End Threshold", 0, 0, 0, 100),
      E(88, 97),
      G(89, 98, "Saturation"),
      S(90, 100, "Start Threshold", 0, 0, 0, 100),
      S(91, 101, "Start Softness", 0, 0, 0, 100),
      S(92, 102, "End Softness", 0, 100, 0, 100),
      S(93, 103, "End Threshold", 0, 0, 0, 100),
      E(94, 105),
      G(95, 106, "Luma"),
      S(96, 108, "Start Threshold", 0, 0, 0, 100),
      S(97, 109, "Start Softness", 0, 0, 0, 100),
      S(98, 110, "End Softness", 0, 100, 0, 100),
      S(99, 111, "End Threshold", 0, 0, 0, 100),
      E(100, 113),
      S(101, 114, "Soften", 0, 0, 0, 50),
      S(102, 115, "Edge Thining", 0, 0, -100, 100),
      B(103, 116, "Invert Limit Color", 2, " "),
      E(104, 118),
  };
  all.insert(all.end(), secondary.begin(), secondary.end());
  return all;
}

}  // namespace kelvane::expected
