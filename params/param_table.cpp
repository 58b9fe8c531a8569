/*
 * Builds the whole parameter table at compile time and answers look-ups in it at run time.
 * BuildTable() joins the leading rows, one copy of the band block per band and the secondary rows,
 * fills in shared notes, then numbers the reads from kReadOrder. The static_asserts check the
 * finished table, so an inconsistent row or order entry stops the build. BuildReadSequence() walks
 * kReadOrder again to list the reads as pointers into that same table. The functions after the
 * unnamed namespace only search it or hand out views of it.
 */
#include "params/param_table.h"

#include <array>
#include <cstddef>

#include "params/band_rows.h"
#include "params/help_notes.h"
#include "params/leading_rows.h"
#include "params/read_order.h"
#include "params/secondary_rows.h"

namespace kelvane {
namespace {

using namespace param_rows;

// Index 0 has no row, so valid indexes run from 1 to this count and the row of index i sits at
// position i - 1.
constexpr std::int32_t kRegisteredCount = kParamCount - 1;

// The notes that follow from what a row is: every colour is a pick, and every band control is
// averaged with the master correction.
constexpr ParamHelpText WithSharedNote(ParamHelpText help, const ParamRow& row) {
  // A note written in the row itself wins over the shared ones.
  if (!help.note.empty()) return help;
  // Colour is tested before band, so a picker inside a band block gets the picker note and not the
  // averaging note.
  if (row.kind == ParamKindColor) {
    help.note = kPickerNote;
  } else if (row.band != kNoBand && row.kind != ParamKindGroupStart &&
             row.kind != ParamKindGroupEnd) {
    help.note = kBandAverageNote;
  }
  return help;
}

// Moves a parameter index from the Master block to a band's copy of it. 0 marks a PickRule slot
// that is not used and has to stay 0; shifted, it would name some real parameter.
constexpr std::int32_t Shifted(std::int32_t index, std::int32_t offset) {
  return index == 0 ? 0 : index + offset;
}

// Derives one band's row from the Master row. The index moves by whole strides, while the id comes
// from a list because stored projects depend on it. Band 0 has offset 0 and keeps its indexes. The
// band's word goes in front of the identifier, and both together must fit in 31 characters plus
// the terminator; a longer name writes past the array, which is an error in constant evaluation.
constexpr ParamRow BandCopy(const PerBandRow& perBand, std::int32_t band) {
  ParamRow row = perBand.master;
  const std::int32_t offset = band * kBandBlockStride;
  row.index += offset;
  row.id = perBand.ids[band];
  row.band = static_cast<std::int8_t>(band);
  const BandBlock& block = kBandBlocks[band];
  std::size_t n = 0;
  for (char c : block.word) row.identifier[n++] = c;
  for (char c : perBand.master.Identifier()) row.identifier[n++] = c;
  row.identifier[n] = '\0';
  // Only the block's opening group row gets a label of its own; the other rows keep the Master
  // row's name string in every band.
  if (row.index == kParamMasterGroup + offset) row.nameString = block.groupNameString;
  // The targets move with the row, so each band's picker writes and reads levels in its own block.
  // LevelPick() and GrayPick() leave the angle at 0, so it needs no shift.
  row.pick.written = Shifted(row.pick.written, offset);
  row.pick.blackLevel = Shifted(row.pick.blackLevel, offset);
  row.pick.whiteLevel = Shifted(row.pick.whiteLevel, offset);
  return row;
}

using Table = std::array<ParamRow, kRegisteredCount>;

// What the table knows once the read order has numbered its steps: the rows, and the step
// after which the key record is complete (0 while the order is inconsistent, which the
// checks below reject).
struct NumberedTable {
  Table rows{};
  std::int16_t keyCompleteAfterStep = 0;
  bool orderConsistent = true;
};

// Numbers a read only while it still holds the -1 that Read() left. A refusal changes nothing, so
// the first number given stays.
constexpr bool SetStep(RenderRead& read, std::int16_t step) {
  if (read.step != kStepFromOrder) return false;  // no such read, or ordered twice
  read.step = step;
  return true;
}

// Gives every read its step from the ordered list.
constexpr void NumberSteps(NumberedTable& table) {
  // Numbering starts at 1 because 0 means that the read does not exist.
  std::int16_t step = 1;
  bool keyComplete = false;
  for (const ReadOrderEntry& entry : kReadOrder) {
    switch (entry.what) {
      case ReadOrderEntry::What::Read:
      case ReadOrderEntry::What::SecondRead: {
        ParamRow& row = table.rows[static_cast<std::size_t>(entry.index - 1)];
        const int which = entry.what == ReadOrderEntry::What::Read ? 0 : 1;
        // Band reads come from the band block, in its order.
        if (row.band != kNoBand || !SetStep(row.reads[which], step)) table.orderConsistent = false;
        break;
      }
      // One entry expands to a step for each band parameter that is read, shared by its four
      // bands. The four tonal reads before it take steps 1 to 4, so the first band parameter gets
      // 5 and, with n of them read, the last gets 4 + n.
      case ReadOrderEntry::What::BandReads:
        for (const PerBandRow& perBand : kBandRows) {
          // Rows without a read use up no step.
          if (perBand.master.reads[0].step == kNotRead) continue;
          for (std::int32_t band = 0; band < kToneBandCount; ++band) {
            const std::int32_t index = perBand.master.index + band * kBandBlockStride;
            if (!SetStep(table.rows[static_cast<std::size_t>(index - 1)].reads[0], step))
              table.orderConsistent = false;
          }
          ++step;
        }
        // The loop has already moved step past the last band parameter; leaving by break would add
        // one more and open a gap.
        continue;  // each band parameter took a step of its own
      case ReadOrderEntry::What::KeyComplete:
        if (keyComplete) table.orderConsistent = false;
        keyComplete = true;
        // Names the last read before this entry. With n band parameters read, the 17 key reads
        // take steps 5 + n to 21 + n, so this stores 21 + n. The entry itself then uses up 22 + n,
        // and the output mode is read at 23 + n.
        table.keyCompleteAfterStep = static_cast<std::int16_t>(step - 1);
        break;
    }
    ++step;
  }
  if (!keyComplete) table.orderConsistent = false;
}

// The order of the calls matters: NumberSteps() finds rows by index, so all of them must be in
// place first. Too many rows would overrun the array and fail in constant evaluation; too few
// would leave rows with index 0, which RowsAreInIndexOrder() rejects.
constexpr NumberedTable BuildTable() {
  NumberedTable table;
  std::size_t n = 0;
  for (const ParamRow& row : kLeadingRows) table.rows[n++] = row;
  // Band is the outer loop, so each band's block is contiguous and the same parameter of the next
  // band lies one stride further on.
  for (std::int32_t band = 0; band < kToneBandCount; ++band) {
    for (const PerBandRow& perBand : kBandRows) table.rows[n++] = BandCopy(perBand, band);
  }
  for (const ParamRow& row : kSecondaryRows) table.rows[n++] = row;
  for (ParamRow& row : table.rows) row.help = WithSharedNote(row.help, row);
  NumberSteps(table);
  return table;
}

constexpr NumberedTable kNumbered = BuildTable();
// A reference and not a copy, so the row pointers handed out point into the one static table.
constexpr const Table& kTable = kNumbered.rows;
static_assert(kNumbered.orderConsistent,
              "read_order.h orders a read no row has, orders one twice, names a band row "
              "(band reads come from the band block) or does not say once when the key is "
              "complete");

// RowAt() and NumberSteps() go straight from an index to a position without searching, which is
// right only while this holds.
constexpr bool RowsAreInIndexOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].index != static_cast<std::int32_t>(i) + 1) return false;
  }
  return true;
}
static_assert(RowsAreInIndexOrder());

// Counts the targets that are set, each comparison adding 0 or 1. The caller demands exactly 1:
// with 0 the value would go nowhere, with 2 its target would be ambiguous.
constexpr int DestinationsSet(const RenderDestination& to) {
  return (to.tonal != nullptr) + (to.band != nullptr) + (to.keyValue != nullptr) +
         (to.keyFlag != nullptr) + (to.special != Special::None);
}

// Each read is ordered and goes to one place, a per-band setter only from a per-band row,
// angles are read as angles and nothing meant for the key record comes after it is handed
// over.
constexpr bool ReadsAreConsistent() {
  for (const ParamRow& row : kTable) {
    for (const RenderRead& read : row.reads) {
      if (read.step == kNotRead) continue;
      if (read.step == kStepFromOrder) return false;  // missing from read_order.h
      if (DestinationsSet(read.to) != 1) return false;
      // Checked both ways: a band setter needs a row with a band, and a read of a row with a band
      // must use a band setter.
      if ((read.to.band != nullptr) != (row.band != kNoBand)) return false;
      if ((read.conversion == UnitConversion::Radians) != (row.kind == ParamKindAngle))
        return false;
      // Group markers and colours carry no value that the render reads.
      if (row.kind == ParamKindGroupStart || row.kind == ParamKindGroupEnd ||
          row.kind == ParamKindColor) {
        return false;
      }
      // The raw hue ends count as key reads although they have no KeySettings member of their own.
      // OutputMode does not, so it may come after the key is complete.
      const bool forKey = read.to.keyValue != nullptr || read.to.keyFlag != nullptr ||
                          read.to.special == Special::RawHueStart ||
                          read.to.special == Special::RawHueEnd;
      if (forKey && read.step > kNumbered.keyCompleteAfterStep) return false;
    }
  }
  return true;
}
static_assert(ReadsAreConsistent());

// Gives null for 0 as well, so a pick slot left unset fails the checks below instead of reaching a
// wrong row.
constexpr const ParamRow* RowAt(std::int32_t index) {
  return index >= 1 && index <= kRegisteredCount ? &kTable[static_cast<std::size_t>(index - 1)]
                                                 : nullptr;
}

constexpr bool IsLevel(std::int32_t index, std::int8_t band) {
  const ParamRow* row = RowAt(index);
  return row != nullptr && row->kind == ParamKindFloatSlider && row->band == band;
}

// Every colour is handled when picked, and writes sliders of its own band (a picker) or the
// balance magnitude and angle of one band (a balance colour).
constexpr bool PicksAreConsistent() {
  for (const ParamRow& row : kTable) {
    const PickRule& pick = row.pick;
    if ((pick.action != PickAction::None) != (row.kind == ParamKindColor)) return false;
    switch (pick.action) {
      case PickAction::None: break;
      case PickAction::BalanceColour: {
        const ParamRow* magnitude = RowAt(pick.written);
        const ParamRow* angle = RowAt(pick.angle);
        // The colour's own row is not part of a band, so the two targets are compared with each
        // other. Passing the magnitude's own band to IsLevel() leaves only its test for a float
        // slider.
        if (magnitude == nullptr || angle == nullptr || angle->kind != ParamKindAngle ||
            !IsLevel(pick.written, magnitude->band) || magnitude->band != angle->band ||
            magnitude->band == kNoBand)
          return false;
        break;
      }
      case PickAction::GrayPicker:
        if (!IsLevel(pick.blackLevel, row.band) || !IsLevel(pick.whiteLevel, row.band))
          return false;
        // A gray picker also writes a level, so it must pass the same test as the other two.
        [[fallthrough]];
      case PickAction::BlackPicker:
      case PickAction::WhitePicker:
        if (row.band == kNoBand || !IsLevel(pick.written, row.band)) return false;
        break;
    }
  }
  return true;
}
static_assert(PicksAreConsistent());

// Sizes the read sequence. A row read twice, as the hue ends are, counts twice, and a band
// parameter counts once per band.
constexpr std::size_t ReadCount() {
  std::size_t count = 0;
  for (const ParamRow& row : kTable) {
    for (const RenderRead& read : row.reads) count += read.step != kNotRead;
  }
  return count;
}

// Follows kReadOrder in the same way as NumberSteps(), so the entries come out in ascending step
// order. The earlier checks prove that each read is ordered exactly once, so the array is filled
// exactly.
constexpr std::array<RenderReadStep, ReadCount()> BuildReadSequence() {
  std::array<RenderReadStep, ReadCount()> sequence{};
  std::size_t n = 0;
  for (const ReadOrderEntry& entry : kReadOrder) {
    switch (entry.what) {
      case ReadOrderEntry::What::Read:
      case ReadOrderEntry::What::SecondRead: {
        const ParamRow* row = RowAt(entry.index);
        sequence[n++] = {row, &row->reads[entry.what == ReadOrderEntry::What::Read ? 0 : 1]};
        break;
      }
      case ReadOrderEntry::What::BandReads:
        for (const PerBandRow& perBand : kBandRows) {
          if (perBand.master.reads[0].step == kNotRead) continue;
          // The four bands become four neighbouring entries with the same step.
          for (std::int32_t band = 0; band < kToneBandCount; ++band) {
            const ParamRow* row = RowAt(perBand.master.index + band * kBandBlockStride);
            sequence[n++] = {row, &row->reads[0]};
          }
        }
        break;
      // Adds no entry; a reader of the sequence finds this point by comparing steps with
      // kKeyCompleteAfterStep.
      case ReadOrderEntry::What::KeyComplete: break;
    }
  }
  return sequence;
}

constexpr std::array<RenderReadStep, ReadCount()> kReadSequence = BuildReadSequence();

// Changes ASCII letters only, whatever the locale, which is enough for identifiers.
constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const ParamRow> ParamTable() { return kTable; }

const ParamRow* ParamRowAt(std::int32_t index) { return RowAt(index); }

const ParamRow* FindParam(std::string_view identifier) {
  constexpr std::string_view kPrefix = "kParam";
  // The prefix is dropped only when something follows it: "kparamMasterSaturation" is looked up as
  // "MasterSaturation", while "kParam" alone is searched for as it stands.
  if (identifier.size() > kPrefix.size() &&
      EqualsIgnoringCase(identifier.substr(0, kPrefix.size()), kPrefix)) {
    identifier.remove_prefix(kPrefix.size());
  }
  for (const ParamRow& row : kTable) {
    if (EqualsIgnoringCase(row.Identifier(), identifier)) return &row;
  }
  return nullptr;
}

std::string_view BandHelpWords(std::int8_t band) {
  // The range test comes first because kNoBand is -1 and would index before the array.
  return band >= 0 && band < kToneBandCount ? kBandBlocks[band].helpWords : std::string_view();
}

std::string WithBandWords(std::string_view text, std::int8_t band) {
  constexpr std::string_view kPlaceholder = "{band}";
  const std::string_view words = BandHelpWords(band);
  std::string out(text);
  for (std::size_t at = 0; (at = out.find(kPlaceholder, at)) != std::string::npos;) {
    out.replace(at, kPlaceholder.size(), words);
    // Continues after the inserted words, so they are not searched again. With no words for the
    // band, each placeholder is simply removed.
    at += words.size();
  }
  return out;
}

std::string_view ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKindAngle: return "angle";
    case ParamKindCheckbox: return "checkbox";
    case ParamKindColor: return "colour";
    case ParamKindPopup: return "popup";
    case ParamKindFloatSlider: return "float";
    case ParamKindGroupStart: return "group";
    case ParamKindGroupEnd: return "group end";
  }
  // Reached only by a value that is none of the kinds above.
  return "unknown";
}

std::span<const RenderReadStep> RenderReadSequence() { return kReadSequence; }

// A const at namespace scope is local to its source file by default; the extern declaration in the
// header makes it visible to others. Its value is a compile-time constant, so it is set before any
// dynamic initialisation runs.
const std::int16_t kKeyCompleteAfterStep = kNumbered.keyCompleteAfterStep;

}  // namespace kelvane
