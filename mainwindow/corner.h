// Where a small window goes so that it stands beside the notification area. Pure: no <windows.h>.
#pragma once

namespace ts {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The notification area sits at the far end of the taskbar: bottom right for a taskbar at the bottom,
// top right for one at the top, bottom left or right for one at the side. The work area is the monitor
// without the taskbar, so the edge where the two differ is the taskbar's; with none (an auto-hidden
// taskbar) the bottom right. A window of `width` x `height` goes in that corner of the work area,
// `margin` from its edges and never beyond the work area's top left; in a right-hand corner it leaves
// `keepClear` beside it free, where the system shows its own notices and would cover the window's buttons.
Box CornerBeside(const Box& monitor, const Box& work, int width, int height, int margin, int keepClear);

// Whether two boxes share any pixel: a window above the countdown that does covers some of it.
bool Overlap(const Box& a, const Box& b);

}  // namespace ts
