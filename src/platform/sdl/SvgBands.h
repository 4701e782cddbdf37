#pragma once
// Large vector pictures (the rooms' backgrounds) rasterised in vertical bands on several threads at once.
// Each band is the same picture with its root's viewBox moved right to the band, by whole pixels, and
// rasterised with a margin of columns on each side so that SDL_image's edge smoothing sees the same
// neighbours; the bands are copied into one surface. SDL_image walks every scanline from the top whatever
// the band, so the pixels come out as one pass makes them (up to rounding of the moved points, which only
// shows at non-whole scales, a shade here and there). Only for pictures whose root is sized in whole units
// with its viewBox at its own size ("0 0 W H", as all our art is drawn) and whose scale is set by the
// height; anything else goes the usual way.
#include <string_view>

#include "platform/sdl/TextLayer.h"

namespace d2g {

// The picture at `width` × `height` pixels (aspect kept, as IMG_LoadSizedSVG_RW does), or nullptr when it is
// too small to be worth splitting or not of the kind described above.
SurfacePtr RasteriseSvgInBands(std::string_view svg, int width, int height);

}  // namespace d2g
