/*
 * Stateless integer arithmetic on boxes: one function picks a window's corner, the other tests two
 * boxes for intersection.
 */
#include "mainwindow/corner.h"

namespace ts {

Box CornerBeside(const Box& monitor, const Box& work, int width, int height, int margin, int keepClear) {
    const bool taskbarLeft = work.left > monitor.left;
    const bool taskbarTop = work.top > monitor.top;
    int left = taskbarLeft ? work.left + margin : work.right - width - margin - keepClear;
    int top = taskbarTop ? work.top + margin : work.bottom - height - margin;
    // Clamped last, so a window too big for the work area overflows right or bottom.
    if (left < work.left) left = work.left;
    if (top < work.top) top = work.top;
    return Box{left, top, left + width, top + height};
}

bool Overlap(const Box& a, const Box& b) {
    // Strict because right and bottom are exclusive: boxes meeting at x = 100 share no pixel.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace ts
