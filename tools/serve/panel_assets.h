// The panel's page, scripts and styles, built into the program from web/panel.
#pragma once

#include <span>
#include <string_view>

namespace kelvane::cli::serve {

struct PanelAsset {
  std::string_view path;  // below the page, e.g. "app.js"
  std::string_view contentType;
  std::string_view body;
};

std::span<const PanelAsset> PanelAssets();

}  // namespace kelvane::cli::serve
