// Where a window goes: beside the notification area, inside the work area. Pure: no <windows.h>.
#pragma once

namespace ts {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The notification area sits at the far end of the taskbar: bottom right for a taskbar at the bottom,
// top right for one at the top, bottom left or right for one at the side. The work area is the monitor
// without the taskbar, so the edge where the two differ is the taskbar's; with none (an auto-hidden
// taskbar) the bottom right. A window of `width` x `height` pixels goes in that corner of the work
// area, right beside the notification area, 180 twips (12 pixels at 96 DPI) from its edges at `dpi`,
// and never beyond the work area's top left.
Box CornerBeside(const Box& monitor, const Box& work, int width, int height, unsigned dpi);

// The DPI a layout of `clientWidthTwips` x `clientHeightTwips` is drawn at so that, in a frame of
// `frameWidth` x `frameHeight` pixels more, the window fits the work area: `dpi` where it fits, less
// where it would not (a high DPI on a small screen), never below 48.
unsigned FittingDpi(unsigned dpi, int clientWidthTwips, int clientHeightTwips, int frameWidth, int frameHeight,
                    const Box& work);
// A window of `width` x `height` centred in the work area, or, where it is larger, at the work area's
// top left: never above its top, where the title bar could not be reached.
Box CenteredIn(const Box& work, int width, int height);

// Whether two boxes share any pixel: a window above the countdown that does covers some of it.
bool Overlap(const Box& a, const Box& b);

}  // namespace ts
