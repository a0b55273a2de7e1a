// The main window's background picture, drawn from its shapes at the window's DPI: a pale sky, a
// header band behind the clock with a curved lower edge, and a faint clock face at the lower right.
// Pure: no <windows.h>. The design is resources/art/background.svg.
#pragma once

#include <cstdint>

namespace ts {

// The picture is designed on a canvas of 864 x 754, the client area at 192 DPI before the sleep group
// made the window taller; below that the sky goes on.
constexpr int kBackgroundDesignDpi = 192;

// Paints the whole picture into `pixels`, `height` rows of `width` pixels, top row first, each pixel
// 0x00RRGGBB (a 32-bit Windows DIB). One design unit is dpi / 192 pixels. Every pixel is written;
// pixels outside the canvas (a rounded-up last row) continue the sky. Nothing happens for an empty
// area or a DPI below 1.
void PaintBackground(std::uint32_t* pixels, int width, int height, int dpi);

}  // namespace ts
