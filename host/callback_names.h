// Names under which host callbacks are counted and can be made to fail (CallbackFaults).
#pragma once

#include <string_view>

namespace kelvane::host::callback {

inline constexpr std::string_view kCheckoutParam = "checkoutParam";
inline constexpr std::string_view kCheckinParam = "checkinParam";
inline constexpr std::string_view kAddParam = "addParam";
inline constexpr std::string_view kProgress = "progress";
inline constexpr std::string_view kCreateStringCache = "createStringCache";
inline constexpr std::string_view kLookupString = "lookupString";
inline constexpr std::string_view kReleaseStringCache = "releaseStringCache";
inline constexpr std::string_view kNewHandle = "newHandle";
inline constexpr std::string_view kFormattedPrint = "formattedPrint";
inline constexpr std::string_view kStringCopy = "stringCopy";

}  // namespace kelvane::host::callback
