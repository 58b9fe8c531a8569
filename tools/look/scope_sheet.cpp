/*
 * Draws each scope kind for each image into one vector, then lists labelled tiles that point into
 * it, in the order the layout needs, for MakeContactSheet to assemble.
 */
#include "tools/scope_sheet.h"

#include "tools/contact_sheet.h"
#include "tools/scopes.h"

namespace kelvane::cli {

RgbaImage MakeScopeSheet(const std::vector<NamedImage>& images, ScopeSheetLayout layout,
                         int tileWidth, ScopeStyle style) {
  // Half the tile width has to reach DrawScope's 32-pixel minimum, which is where the limit of 64
  // comes from.
  style.width = tileWidth;
  style.height = tileWidth / 2;
  style.graticule = true;
  std::vector<RgbaImage> scopes;  // by image, then by scope
  scopes.reserve(images.size() * kScopeKinds.size());
  for (const NamedImage& named : images)
    for (ScopeKind kind : kScopeKinds) scopes.push_back(DrawScope(kind, *named.image, style));

  std::vector<LabelledImage> tiles;
  // Tiles hold pointers into scopes, so scopes must be complete before the first add and must
  // outlive the contact sheet call.
  auto add = [&](std::size_t image, std::size_t scope) {
    tiles.push_back({images[image].name + ": " + ScopeTitle(kScopeKinds[scope]),
                     &scopes[image * kScopeKinds.size() + scope]});
  };
  if (layout == ScopeSheetLayout::ImagesSideBySide) {
    for (std::size_t s = 0; s < kScopeKinds.size(); ++s)
      for (std::size_t i = 0; i < images.size(); ++i) add(i, s);
    return MakeContactSheet(tiles, static_cast<int>(images.size()), tileWidth);
  }
  for (std::size_t i = 0; i < images.size(); ++i)
    for (std::size_t s = 0; s < kScopeKinds.size(); ++s) add(i, s);
  return MakeContactSheet(tiles, static_cast<int>(kScopeKinds.size()), tileWidth);
}

}  // namespace kelvane::cli
