# The main window's background picture, drawn at the window's DPI.

# A channel of an RRGGBB colour, as a number: channel COLOUR 0|1|2 (red, green, blue).
channel() { echo $(( 16#${1:$(( $2 * 2 )):2} )); }
# near A B: the two colours differ by at most 2 in every channel.
near() {
    local i d
    for i in 0 1 2; do
        d=$(( $(channel "$1" "$i") - $(channel "$2" "$i") ))
        [ "${d#-}" -le 2 ] || return 1
    done
}
# design_pixel DPI X Y: the colour at a point of the picture's design (a 192-DPI canvas) in the window.
design_pixel() { drv clientpixel "$MAIN" $(( $2 * $1 / 192 )) $(( $3 * $1 / 192 )); }

# layout_dpi DPI: the DPI the main window is laid out at, DPI or below where its layout would not fit the
# screen at DPI: the one its client area (6480 x 7815 twips) has the size of; empty for none.
layout_dpi() {
    local size d
    size=$(drv client "$MAIN") || return 0
    for ((d = $1; d >= 48; d--)); do
        [ "$size" = "$(twips_px "$d" 6480) $(twips_px "$d" 7815)" ] && { echo "$d"; return 0; }
    done
}

test_background_follows_the_dpi() {
    local screen_dpi dpi ring sky right middle inside outside
    for screen_dpi in 96 144; do
        session_dpi "$screen_dpi" || fail "could not set $screen_dpi DPI"
        app_start
        main_wait
        drv visible "$MAIN" 5000 || fail "window not visible at $screen_dpi DPI"
        sleep 1
        # At 144 DPI the window is taller than a 1024 x 768 screen: drawn smaller, the picture with it.
        dpi=$(layout_dpi "$screen_dpi")
        [ -n "$dpi" ] || fail "client area $(drv client "$MAIN") is the layout's at no DPI up to $screen_dpi"
        [ "$screen_dpi" != 96 ] || expect_eq "$dpi" 96 "layout DPI at 96 DPI"
        # Wholly on the screen, so every point can be read from it.
        drv move "$MAIN" 0 0 || fail "window not moved"
        sleep 1
        # The dial's outer ring, in the margin right of the upper frame, against the sky just inside
        # it: a picture upside down, at the wrong scale or missing shows sky or band at both points.
        ring=$(design_pixel "$dpi" 830 353)
        sky=$(design_pixel "$dpi" 830 380)
        [ $(( $(channel "$sky" 0) - $(channel "$ring" 0) )) -ge 8 ] ||
            fail "no dial ring at $dpi DPI: ring $ring, sky $sky"
        # The check box shows the part of the picture that lies behind it, so it matches the window
        # just beside it (a brush not aligned to the control would show the picture's top left).
        right=$(( $(twips_px "$dpi" 360) + $(twips_px "$dpi" 1575) ))
        middle=$(( $(twips_px "$dpi" 7320) + $(twips_px "$dpi" 255) / 2 ))
        inside=$(drv clientpixel "$MAIN" $((right - 4)) "$middle")
        outside=$(drv clientpixel "$MAIN" $((right + 4)) "$middle")
        near "$inside" "$outside" || fail "check box background $inside beside window background $outside at $dpi DPI"
        app_quit
    done
}
