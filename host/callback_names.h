// Names under which host callbacks are counted and can be made to fail (CallbackFaults).
#pragma once

#include <string_view>

namespace kelvane::host::callback {

// CallbackFaults compares these names by content and keeps its own copies, so an equal string from
// elsewhere reaches the same counter.
inline constexpr std::string_view kCheckoutParam = "checkoutParam";
inline constexpr std::string_view kCheckinParam = "checkinParam";
inline constexpr std::string_view kAddParam = "addParam";
inline constexpr std::string_view kProgress = "progress";
// Global set-up makes this call first; an error here ends it before a handle is requested.
inline constexpr std::string_view kCreateStringCache = "createStringCache";
inline constexpr std::string_view kLookupString = "lookupString";
inline constexpr std::string_view kReleaseStringCache = "releaseStringCache";
// Set-up sees a failure here as a null handle and returns kOutOfMemory, whatever code was
// injected. The cache exists by then, so this failure leads to its release.
inline constexpr std::string_view kNewHandle = "newHandle";
// HandleAbout ignores the result of this call and still returns kNoError.
inline constexpr std::string_view kFormattedPrint = "formattedPrint";
inline constexpr std::string_view kStringCopy = "stringCopy";
// Render services: suites, worlds, image copy and the render commands' checkouts.
inline constexpr std::string_view kAcquireSuite = "acquireSuite";
inline constexpr std::string_view kReleaseSuite = "releaseSuite";
inline constexpr std::string_view kNewWorld = "newWorld";
inline constexpr std::string_view kDisposeWorld = "disposeWorld";
inline constexpr std::string_view kGetPixelFormat = "getPixelFormat";
inline constexpr std::string_view kTransformCopy = "transformCopy";
inline constexpr std::string_view kCopyImage = "copyImage";
inline constexpr std::string_view kCheckoutLayer = "checkoutLayer";
inline constexpr std::string_view kCheckoutLayerPixels = "checkoutLayerPixels";
// A new name must also be entered in kAll by hand: the array takes its size from its list, so an
// omission still compiles.
inline constexpr std::string_view kCheckoutOutput = "checkoutOutput";

// Every name above, for users who name one.
inline constexpr std::string_view kAll[] = {
    kCheckoutParam,
    kCheckinParam,
    kAddParam,
    kProgress,
    kCreateStringCache,
    kLookupString,
    kReleaseStringCache,
    kNewHandle,
    kFormattedPrint,
    kStringCopy,
    kAcquireSuite,
    kReleaseSuite,
    kNewWorld,
    kDisposeWorld,
    kGetPixelFormat,
    kTransformCopy,
    kCopyImage,
    kCheckoutLayer,
    kCheckoutLayerPixels,
    kCheckoutOutput,
};

}  // namespace kelvane::host::callback
