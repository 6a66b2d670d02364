// Rows of premultiplied ARGB pixels written straight into memory, for the drawings whose
// result is known without a rasterizer: a picture copied or laid over what is below at full
// strength, unstretched, and a colour laid through a mask of coverage bytes (a text's
// glyphs). Each gives to the bit the pixels cairo's OVER and SOURCE give.
#pragma once

#include <cstdint>

namespace platform::pixel_rows {

// target = source, `count` pixels. The rows must not overlap.
void Copy(uint32_t* target, const uint32_t* source, int count);

// target = source + target * (255 - source alpha) / 255 per channel, rounded to nearest and
// capped at 255 (premultiplied "over"). Clear source pixels leave the target as it is and
// opaque ones replace it. The rows must not overlap.
void Over(uint32_t* target, const uint32_t* source, int count);

// The premultiplied `color` taken at mask/255 (each channel rounded) laid over the target,
// pixel by pixel along the row of `count` mask bytes. Clear mask bytes leave the target.
void ColorThroughMask(uint32_t* target, const uint8_t* mask, int count, uint32_t color);

}  // namespace platform::pixel_rows
