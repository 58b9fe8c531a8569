// The host's records and callback tables as they cross the boundary, byte for byte.
// The host owns every record; the effect reads and writes only the fields named here.
// Fixed-width types only, so the same layout holds on 64-bit Windows and 64-bit Linux.
// Reserved bytes belong to the host (the host simulator may use them). The layouts, values
// and suite names are the host's and fixed; the type and field names are ours.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host_interface/error_codes.h"

namespace kelvane {

using PixelFormatCode = std::uint32_t;

// Command selectors that the effect handles; every other value returns 0.
enum CommandSelector : std::int32_t {
  CmdAbout = 0,
  CmdGlobalSetup = 1,
  CmdGlobalTeardown = 3,
  CmdParamSetup = 4,
  CmdRender = 11,
  CmdParamChanged = 13,
  CmdParamUIUpdate = 14,
  CmdPreRender = 23,
  CmdCheckoutRender = 24,
};

struct ParamEntry;
struct EffectWorld;
struct HostUtilities;
struct SuiteServices;
struct U_ZLStrCache_Opaque;  // the host's string cache; never looked into

// A host handle: a pointer to a pointer to the block.
using HostHandle = void**;

// The block behind the global data handle.
struct GlobalDataBlock {
  U_ZLStrCache_Opaque* stringCache;
};
static_assert(sizeof(GlobalDataBlock) == 8);

struct HostRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;   // exclusive
  std::int32_t bottom;  // exclusive
};
static_assert(sizeof(HostRect) == 16);

using ParamCheckoutFn = HostErrorCode (*)(void* effectRef, std::int32_t index, std::int32_t time,
                                          std::int32_t timeStep, std::uint32_t timeScale,
                                          ParamEntry* out);
using ParamCheckinFn = HostErrorCode (*)(void* effectRef, ParamEntry* entry);
using AddParamFn = HostErrorCode (*)(void* effectRef, std::int32_t position, ParamEntry* entry);
using ProgressFn = HostErrorCode (*)(void* effectRef, std::int32_t count, std::int32_t total);
using StringCacheCreateFn = HostErrorCode (*)(U_ZLStrCache_Opaque** cacheRef,
                                              std::int32_t stringSet);
using StringLookupFn = const char* (*)(U_ZLStrCache_Opaque* cache, std::int32_t number,
                                       std::int32_t zero1, std::int32_t zero2);
using StringCacheReleaseFn = void (*)(U_ZLStrCache_Opaque** cacheRef);

// Passed with every command; read-only to the effect except the global data.
struct HostInput {
  ParamCheckoutFn checkoutParam;  // 0x00
  ParamCheckinFn checkinParam;    // 0x08
  AddParamFn addParam;            // 0x10
  std::uint8_t reserved18[0x20 - 0x18];
  ProgressFn progress;  // 0x20
  std::uint8_t reserved28[0x60 - 0x28];
  StringCacheCreateFn createStringCache;    // 0x60
  StringLookupFn lookupString;              // 0x68
  StringCacheReleaseFn releaseStringCache;  // 0x70
  std::uint8_t reserved78[0xb0 - 0x78];
  HostUtilities* utilities;  // 0xb0
  void* effectRef;           // 0xb8
  std::uint8_t reservedC0[0xe0 - 0xc0];
  std::int32_t time;      // 0xe0
  std::int32_t timeStep;  // 0xe4
  std::uint8_t reservedE8[0xf0 - 0xe8];
  std::uint32_t timeScale;  // 0xf0
  std::uint8_t reservedF4[0x138 - 0xf4];
  HostHandle globalData;  // 0x138
  std::uint8_t reserved140[0x180 - 0x140];
  SuiteServices* suiteServices;  // 0x180
  std::uint8_t reserved188[0x200 - 0x188];
};
static_assert(offsetof(HostInput, checkoutParam) == 0x00);
static_assert(offsetof(HostInput, checkinParam) == 0x08);
static_assert(offsetof(HostInput, addParam) == 0x10);
static_assert(offsetof(HostInput, progress) == 0x20);
static_assert(offsetof(HostInput, createStringCache) == 0x60);
static_assert(offsetof(HostInput, lookupString) == 0x68);
static_assert(offsetof(HostInput, releaseStringCache) == 0x70);
static_assert(offsetof(HostInput, utilities) == 0xb0);
static_assert(offsetof(HostInput, effectRef) == 0xb8);
static_assert(offsetof(HostInput, time) == 0xe0);
static_assert(offsetof(HostInput, timeStep) == 0xe4);
static_assert(offsetof(HostInput, timeScale) == 0xf0);
static_assert(offsetof(HostInput, globalData) == 0x138);
static_assert(offsetof(HostInput, suiteServices) == 0x180);

constexpr std::size_t kReturnMessageSize = 0x190 - 0x64;

// Filled by the effect.
struct HostOutput {
  std::uint32_t version;  // 0x00
  std::uint8_t reserved04[0x28 - 0x04];
  HostHandle globalData;    // 0x28
  std::int32_t paramCount;  // 0x30
  std::uint8_t reserved34[0x60 - 0x34];
  std::uint32_t outFlags;                  // 0x60
  char returnMessage[kReturnMessageSize];  // 0x64
  std::uint32_t outFlags2;                 // 0x190
  std::uint8_t reserved194[0x1a0 - 0x194];
};
static_assert(offsetof(HostOutput, version) == 0x00);
static_assert(offsetof(HostOutput, globalData) == 0x28);
static_assert(offsetof(HostOutput, paramCount) == 0x30);
static_assert(offsetof(HostOutput, outFlags) == 0x60);
static_assert(offsetof(HostOutput, returnMessage) == 0x64);
static_assert(offsetof(HostOutput, outFlags2) == 0x190);

// Output flag bits.
constexpr std::uint32_t kOutFlagShowMessage = 0x100;

using ImageCopyFn = HostErrorCode (*)(void* effectRef, EffectWorld* src, EffectWorld* dst,
                                      const HostRect* srcRect, const HostRect* dstRect);
using NewHandleFn = HostHandle (*)(std::uint64_t size);
using FormattedPrintFn = int (*)(char* dst, const char* format, ...);
using StringCopyFn = char* (*)(char* dst, const char* src);

// The host's table of utility functions; only these entries are used.
struct HostUtilities {
  std::uint8_t reserved00[0x40];
  ImageCopyFn copyImage;  // 0x40
  std::uint8_t reserved48[0xa0 - 0x48];
  NewHandleFn newHandle;  // 0xa0
  std::uint8_t reservedA8[0x148 - 0xa8];
  FormattedPrintFn formattedPrint;  // 0x148
  StringCopyFn stringCopy;          // 0x150
  std::uint8_t reserved158[0x180 - 0x158];
};
static_assert(offsetof(HostUtilities, copyImage) == 0x40);
static_assert(offsetof(HostUtilities, newHandle) == 0xa0);
static_assert(offsetof(HostUtilities, formattedPrint) == 0x148);
static_assert(offsetof(HostUtilities, stringCopy) == 0x150);

// Full scale of a channel in the host's 16-bit worlds: they hold 0..32768, not 0..65535.
constexpr std::uint32_t kHostWhite16 = 32768;

// The host's image record (120 bytes).
struct EffectWorld {
  std::uint8_t reserved00[0x18];
  void* data;             // 0x18 first pixel row
  std::int32_t rowBytes;  // 0x20
  std::int32_t width;     // 0x24
  std::int32_t height;    // 0x28
  std::uint8_t reserved2C[0x78 - 0x2c];
};
static_assert(sizeof(EffectWorld) == 120);
static_assert(offsetof(EffectWorld, data) == 0x18);
static_assert(offsetof(EffectWorld, rowBytes) == 0x20);
static_assert(offsetof(EffectWorld, width) == 0x24);
static_assert(offsetof(EffectWorld, height) == 0x28);

// Value parts of a ParamEntry by kind; each starts at 0x38 of the record.
struct PopupValue {
  std::int32_t value;         // 0x38 1-based
  std::int16_t itemCount;     // 0x3c
  std::int16_t defaultValue;  // 0x3e
  const char* items;          // 0x40 items separated by "|"
};
struct CheckboxValue {
  std::int32_t value;         // 0x38 non-zero = on
  std::uint8_t defaultValue;  // 0x3c
  std::uint8_t reserved3D[3];
  const char* label;  // 0x40
};
struct ColorValue {
  std::uint8_t value[4];         // 0x38 alpha, red, green, blue
  std::uint8_t defaultValue[4];  // 0x3c
};
struct AngleValue {
  std::int32_t value;         // 0x38 16.16 fixed-point degrees
  std::int32_t defaultValue;  // 0x3c
};
struct FloatSliderValue {
  double value;  // 0x38
  std::uint8_t reserved40[0x68 - 0x40];
  float validMin;             // 0x68
  float validMax;             // 0x6c
  float sliderMin;            // 0x70
  float sliderMax;            // 0x74
  float defaultValue;         // 0x78
  std::int16_t precision;     // 0x7c
  std::int16_t displayFlags;  // 0x7e
  std::int32_t sliderFlags;   // 0x80
  float curveTolerance;       // 0x84
};

constexpr std::size_t kParamEntrySize = 176;
constexpr std::size_t kParamValueOffset = 0x38;

// One parameter's definition and value (176 bytes).
struct ParamEntry {
  // Stable id when registering; the change-flags word in the parameter array during
  // CmdParamChanged.
  std::int32_t idOrChangeFlags;  // 0x00
  std::int32_t uiFlags;          // 0x04
  std::int16_t uiWidth;          // 0x08
  std::int16_t uiHeight;         // 0x0a
  std::int32_t kind;             // 0x0c
  char name[32];                 // 0x10
  std::uint32_t flags;           // 0x30
  std::int32_t reserved34;       // 0x34
  union {                        // 0x38
    EffectWorld layer;           // index 0: the input image
    PopupValue popup;
    CheckboxValue checkbox;
    ColorValue color;
    AngleValue angle;
    FloatSliderValue slider;
    std::uint8_t raw[kParamEntrySize - kParamValueOffset];
  } u;
};
static_assert(sizeof(ParamEntry) == kParamEntrySize);
static_assert(offsetof(ParamEntry, idOrChangeFlags) == 0x00);
static_assert(offsetof(ParamEntry, uiFlags) == 0x04);
static_assert(offsetof(ParamEntry, uiWidth) == 0x08);
static_assert(offsetof(ParamEntry, uiHeight) == 0x0a);
static_assert(offsetof(ParamEntry, kind) == 0x0c);
static_assert(offsetof(ParamEntry, name) == 0x10);
static_assert(offsetof(ParamEntry, flags) == 0x30);
static_assert(offsetof(ParamEntry, u) == 0x38);
static_assert(offsetof(ParamEntry, u.popup.value) == 0x38);
static_assert(offsetof(ParamEntry, u.popup.itemCount) == 0x3c);
static_assert(offsetof(ParamEntry, u.popup.defaultValue) == 0x3e);
static_assert(offsetof(ParamEntry, u.popup.items) == 0x40);
static_assert(offsetof(ParamEntry, u.checkbox.value) == 0x38);
static_assert(offsetof(ParamEntry, u.checkbox.defaultValue) == 0x3c);
static_assert(offsetof(ParamEntry, u.checkbox.label) == 0x40);
static_assert(offsetof(ParamEntry, u.color.value) == 0x38);
static_assert(offsetof(ParamEntry, u.color.defaultValue) == 0x3c);
static_assert(offsetof(ParamEntry, u.angle.value) == 0x38);
static_assert(offsetof(ParamEntry, u.angle.defaultValue) == 0x3c);
static_assert(offsetof(ParamEntry, u.slider.value) == 0x38);
static_assert(offsetof(ParamEntry, u.slider.validMin) == 0x68);
static_assert(offsetof(ParamEntry, u.slider.validMax) == 0x6c);
static_assert(offsetof(ParamEntry, u.slider.sliderMin) == 0x70);
static_assert(offsetof(ParamEntry, u.slider.sliderMax) == 0x74);
static_assert(offsetof(ParamEntry, u.slider.defaultValue) == 0x78);
static_assert(offsetof(ParamEntry, u.slider.precision) == 0x7c);
static_assert(offsetof(ParamEntry, u.slider.displayFlags) == 0x7e);
static_assert(offsetof(ParamEntry, u.slider.sliderFlags) == 0x80);
static_assert(offsetof(ParamEntry, u.slider.curveTolerance) == 0x84);
static_assert(offsetof(ParamEntry, u.layer) == 0x38);

// The extra record, by selector.
struct ParamChangedExtra {
  std::int32_t changedIndex;  // 0x00
};

constexpr std::size_t kRenderRequestSize = 44;
struct RenderRequest {
  std::uint8_t bytes[kRenderRequestSize];  // copied whole, passed on unread
};

struct PreRenderOutput {
  HostRect resultRect;     // 0x00
  HostRect maxResultRect;  // 0x10
  std::uint8_t flags;      // 0x20
  std::uint8_t reserved21[0x28 - 0x21];
};
static_assert(offsetof(PreRenderOutput, maxResultRect) == 0x10);
static_assert(offsetof(PreRenderOutput, flags) == 0x20);

struct CheckoutResult {
  HostRect resultRect;     // 0x00
  HostRect maxResultRect;  // 0x10
  std::uint8_t reserved20[0x28 - 0x20];
  std::uint8_t flags;  // 0x28
  std::uint8_t reserved29[0x30 - 0x29];
};
static_assert(offsetof(CheckoutResult, maxResultRect) == 0x10);
static_assert(offsetof(CheckoutResult, flags) == 0x28);

using CheckoutLayerFn = HostErrorCode (*)(void* effectRef, std::int32_t index,
                                          std::int32_t checkoutId, const RenderRequest* request,
                                          std::int32_t time, std::int32_t timeStep,
                                          std::uint32_t timeScale, CheckoutResult* out);
struct PreRenderCallbacks {
  CheckoutLayerFn checkoutLayer;  // 0x00
};

struct PreRenderExtra {
  const RenderRequest* request;   // 0x00
  PreRenderOutput* output;        // 0x08
  PreRenderCallbacks* callbacks;  // 0x10
};
static_assert(offsetof(PreRenderExtra, output) == 0x08);
static_assert(offsetof(PreRenderExtra, callbacks) == 0x10);

using CheckoutLayerPixelsFn = HostErrorCode (*)(void* effectRef, std::int32_t checkoutId,
                                                EffectWorld** out);
using CheckoutOutputFn = HostErrorCode (*)(void* effectRef, EffectWorld** out);
struct RenderCallbacks {
  CheckoutLayerPixelsFn checkoutLayerPixels;  // 0x00
  void* reserved08;
  CheckoutOutputFn checkoutOutput;  // 0x10
};
static_assert(offsetof(RenderCallbacks, checkoutOutput) == 0x10);

struct CheckoutRenderExtra {
  void* reserved00;
  RenderCallbacks* callbacks;  // 0x08
};
static_assert(offsetof(CheckoutRenderExtra, callbacks) == 0x08);

// Suite services: acquire at entry 0, release at entry 1.
using AcquireSuiteFn = HostErrorCode (*)(const char* name, std::int32_t version,
                                         const void** suite);
using ReleaseSuiteFn = HostErrorCode (*)(const char* name, std::int32_t version);
struct SuiteServices {
  AcquireSuiteFn acquire;  // entry 0
  ReleaseSuiteFn release;  // entry 1
};

// "PF World Suite" version 2.
struct WorldSuite2 {
  HostErrorCode (*newWorld)(void* effectRef, std::int32_t width, std::int32_t height,
                            std::uint8_t clearFlag, PixelFormatCode format,
                            EffectWorld* world);                                       // entry 0
  HostErrorCode (*disposeWorld)(void* effectRef, EffectWorld* world);                  // entry 1
  HostErrorCode (*getPixelFormat)(const EffectWorld* world, PixelFormatCode* format);  // entry 2
};
static_assert(offsetof(WorldSuite2, getPixelFormat) == 0x10);

// "PF World Transform Suite" version 1; only entry 3 (copy) is used.
struct WorldTransformSuite1 {
  void* entry0;
  void* entry1;
  void* entry2;
  ImageCopyFn copy;  // entry 3
};
static_assert(offsetof(WorldTransformSuite1, copy) == 0x18);

// The effect's one entry point.
using EffectMainFn = HostErrorCode (*)(std::int32_t selector, HostInput* in, HostOutput* out,
                                       ParamEntry** params, EffectWorld* output, void* extra);

}  // namespace kelvane
