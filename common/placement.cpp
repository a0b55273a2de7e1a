#include "common/placement.h"

namespace ts {

Box CornerBeside(const Box& monitor, const Box& work, int width, int height, unsigned dpi) {
    constexpr int kMarginTwips = 180;
    const int margin = static_cast<int>((kMarginTwips * static_cast<long long>(dpi) + 720) / 1440);
    const bool taskbarLeft = work.left > monitor.left;
    const bool taskbarTop = work.top > monitor.top;
    int left = taskbarLeft ? work.left + margin : work.right - width - margin;
    int top = taskbarTop ? work.top + margin : work.bottom - height - margin;
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    return Box{left, top, left + width, top + height};
}

unsigned FittingDpi(unsigned dpi, int clientWidthTwips, int clientHeightTwips, int frameWidth, int frameHeight,
                    const Box& work) {
    constexpr unsigned kLeast = 48;
    // Pixels of twips at a DPI round as TwipsToPixels does: the largest DPI whose layout fits.
    auto fits = [&](unsigned d) {
        const long long w = (clientWidthTwips * static_cast<long long>(d) + 720) / 1440 + frameWidth;
        const long long h = (clientHeightTwips * static_cast<long long>(d) + 720) / 1440 + frameHeight;
        return w <= work.right - work.left && h <= work.bottom - work.top;
    };
    unsigned d = dpi;
    while (d > kLeast && !fits(d)) --d;
    return d;
}

Box CenteredIn(const Box& work, int width, int height) {
    int left = work.left + ((work.right - work.left) - width) / 2;
    int top = work.top + ((work.bottom - work.top) - height) / 2;
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    return Box{left, top, left + width, top + height};
}

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace ts
