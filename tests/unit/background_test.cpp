#include "mainwindow/background.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace ts {
namespace {

// The client area's size in pixels at a DPI, as the window computes it (twips, rounded).
int ClientWidth(int dpi) { return (6480 * dpi + 720) / 1440; }
int ClientHeight(int dpi) { return (5655 * dpi + 720) / 1440; }

struct Picture {
    int width, height;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Unpainted pixels keep a mark in the byte a painted pixel leaves zero.
constexpr std::uint32_t kUnpainted = 0xFF00FF00;

Picture Paint(int dpi, int width, int height) {
    Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, kUnpainted)};
    PaintBackground(p.pixels.data(), width, height, dpi);
    return p;
}
Picture Paint(int dpi) { return Paint(dpi, ClientWidth(dpi), ClientHeight(dpi)); }

int Red(std::uint32_t c) { return static_cast<int>(c >> 16 & 0xFF); }
int Green(std::uint32_t c) { return static_cast<int>(c >> 8 & 0xFF); }
int Blue(std::uint32_t c) { return static_cast<int>(c & 0xFF); }
int Distance(std::uint32_t a, std::uint32_t b) {
    return std::max({std::abs(Red(a) - Red(b)), std::abs(Green(a) - Green(b)), std::abs(Blue(a) - Blue(b))});
}

TEST(Background, EveryPixelIsPaintedAtEveryDpi) {
    for (int dpi : {72, 96, 120, 144, 168, 192, 288}) {
        SCOPED_TRACE(dpi);
        const Picture p = Paint(dpi);
        for (std::uint32_t pixel : p.pixels) ASSERT_EQ(pixel & 0xFF000000, 0u);
    }
}

// At 192 DPI a pixel is a unit of the design (resources/art/background.svg); the expected colours
// are the design's, worked out by hand: the sky's gradient at that point, and a stroke's colour laid
// over it with the stroke's opacity.
TEST(Background, DesignColoursAt192Dpi) {
    const Picture p = Paint(192);
    ASSERT_EQ(p.width, 864);
    ASSERT_EQ(p.height, 754);
    struct Case {
        int x, y;
        std::uint32_t colour;
        const char* what;
    };
    const Case cases[] = {
        {0, 0, 0xD3E3FA, "band, left end of its gradient"},
        {863, 0, 0xF1F6FE, "band, right end of its gradient"},
        {863, 753, 0xE2ECF9, "sky, bottom end of its gradient, inside the dial"},
        {0, 300, 0xF2F7FD, "sky between band and dial"},
        {490, 650, 0xD5E3F5, "outer ring of the dial, 55 % over the sky"},
        {604, 464, 0xD5E3F5, "inner ring between two marks, 60 % over the sky"},
        {790, 390, 0xD6E3F5, "twelve o'clock mark, 60 % over the sky"},
        {770, 540, 0xD8E5F6, "long hand, 45 % over the sky"},
        {715, 590, 0xD7E4F6, "short hand, 45 % over the sky"},
        {790, 650, 0xD6E3F6, "where the hands meet: 45 % once, not twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LE(Distance(p.At(c.x, c.y), c.colour), 2) << std::hex << p.At(c.x, c.y);
    }
}

TEST(Background, SamePictureAtEveryScale) {
    // The 96-DPI picture matches the 192-DPI one taken down two to one: a shape drawn at the wrong
    // scale or place would differ by far more than the soft edges do.
    const Picture large = Paint(192);
    const Picture small = Paint(96);
    long long total = 0;
    int worst = 0;
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const std::uint32_t c = large.At(2 * x + dx, std::min(2 * y + dy, large.height - 1));
                    r += Red(c), g += Green(c), b += Blue(c);
                }
            }
            const std::uint32_t averaged = static_cast<std::uint32_t>((r + 2) / 4 << 16 | (g + 2) / 4 << 8 | (b + 2) / 4);
            const int d = Distance(averaged, small.At(x, y));
            total += d;
            worst = std::max(worst, d);
        }
    }
    EXPECT_LT(static_cast<double>(total) / (small.width * small.height), 0.5);
    EXPECT_LE(worst, 12);
}

TEST(Background, OddAreasAreSafe) {
    PaintBackground(nullptr, 10, 10, 96);
    std::uint32_t one = kUnpainted;
    PaintBackground(&one, 0, 1, 96);
    PaintBackground(&one, 1, -1, 96);
    PaintBackground(&one, 1, 1, 0);
    EXPECT_EQ(one, kUnpainted);
    PaintBackground(&one, 1, 1, 1);
    EXPECT_EQ(one & 0xFF000000, 0u);
    // An area smaller than the canvas at a large DPI: the shapes are cut at its edges.
    const Picture cut = Paint(480, 50, 40);
    for (std::uint32_t pixel : cut.pixels) ASSERT_EQ(pixel & 0xFF000000, 0u);
}

}  // namespace
}  // namespace ts
