#include "mainwindow/background.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace ts {

namespace {

constexpr float kCanvasWidth = 864;
constexpr float kCanvasHeight = 754;

struct Rgb {
    float r, g, b;
};

constexpr Rgb Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
            static_cast<float>(rgb & 0xFF)};
}

Rgb Mix(Rgb from, Rgb to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

std::uint32_t Channel(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }
std::uint32_t Pack(Rgb c) { return Channel(c.r) << 16 | Channel(c.g) << 8 | Channel(c.b); }
Rgb Unpack(std::uint32_t p) { return Hex(p); }

struct Stop {
    float offset;
    Rgb color;
};

template <std::size_t N>
Rgb GradientAt(const Stop (&stops)[N], float t) {
    if (t <= stops[0].offset) return stops[0].color;
    for (std::size_t i = 1; i < N; ++i) {
        if (t <= stops[i].offset) {
            const float span = stops[i].offset - stops[i - 1].offset;
            return Mix(stops[i - 1].color, stops[i].color, (t - stops[i - 1].offset) / span);
        }
    }
    return stops[N - 1].color;
}

struct Point {
    float x, y;
};

struct Cubic {
    Point p0, p1, p2, p3;
    Point At(float t) const {
        const float u = 1 - t;
        const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
    }
};

// The picture's colours and shapes, in design units (resources/art/background.svg).
constexpr Stop kSky[] = {{0.0f, Hex(0xFBFDFF)}, {1.0f, Hex(0xE2ECF9)}};
constexpr Stop kBand[] = {{0.0f, Hex(0xD3E3FA)}, {0.55f, Hex(0xE4EEFC)}, {1.0f, Hex(0xF1F6FE)}};
constexpr Cubic kBandEdge{{864, 92}, {640, 128}, {300, 86}, {0, 116}};
constexpr Cubic kBandHighlights[] = {{{0, 70}, {260, 34}, {560, 96}, {864, 40}},
                                     {{0, 90}, {280, 58}, {600, 112}, {864, 66}}};
constexpr Cubic kBandRim{{0, 116}, {300, 86}, {640, 128}, {864, 92}};
constexpr Cubic kBandShadow{{0, 119}, {300, 89}, {640, 131}, {864, 95}};
constexpr Point kClockCentre{790, 650};
constexpr Rgb kWhite = Hex(0xFFFFFF);
constexpr Rgb kShadowColour = Hex(0xCFDFF5);
constexpr Rgb kClockColour = Hex(0xC9DAF2);

// Share of a pixel that a strip of half-width `halfWidth` covers when its centre line passes
// `distance` from the pixel's centre: the overlap of the strip's cross-section with the pixel's.
// Thin strokes come out faint rather than too bold.
float StripCoverage(float distance, float halfWidth) {
    return std::clamp(std::min(distance + halfWidth, 0.5f) - std::max(distance - halfWidth, -0.5f), 0.0f, 1.0f);
}

float Length(float dx, float dy) { return std::sqrt(dx * dx + dy * dy); }

float SegmentDistance(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return Length(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

class Canvas {
public:
    Canvas(std::uint32_t* pixels, int width, int height, float scale)
        : pixels_(pixels), width_(width), height_(height), scale_(scale) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Scale() const { return scale_; }
    std::uint32_t& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    std::uint32_t* pixels_;
    int width_, height_;
    float scale_;
};

// The strokes of one group as coverage, composited with the group's colour and opacity once the
// whole group is in, as SVG does with a group's opacity: where two strokes meet, it does not double.
class StrokeLayer {
public:
    explicit StrokeLayer(Canvas& canvas)
        : canvas_(canvas), coverage_(static_cast<std::size_t>(canvas.Width()) * canvas.Height()) {}

    // Coordinates and widths in design units.
    void Segment(Point a, Point b, float width) {
        const float s = canvas_.Scale();
        a = {a.x * s, a.y * s};
        b = {b.x * s, b.y * s};
        const float half = width * s / 2;
        Stamp(std::min(a.x, b.x) - half, std::min(a.y, b.y) - half, std::max(a.x, b.x) + half,
              std::max(a.y, b.y) + half, [&](Point p) { return StripCoverage(SegmentDistance(p, a, b), half); });
    }

    void Ring(Point centre, float radius, float width) {
        const float s = canvas_.Scale();
        const Point c{centre.x * s, centre.y * s};
        const float r = radius * s, half = width * s / 2;
        // Only the pixels near the circle: on each row, the two runs between the outer and the inner
        // edge (each widened by a pixel for the soft border).
        const float outer = r + half + 1, inner = std::max(0.0f, r - half - 1);
        const int top = std::max(0, static_cast<int>(std::floor(c.y - outer)));
        const int bottom = std::min(canvas_.Height(), static_cast<int>(std::ceil(c.y + outer)));
        for (int y = top; y < bottom; ++y) {
            const float dy = y + 0.5f - c.y;
            const float outerRun = std::sqrt(std::max(0.0f, outer * outer - dy * dy));
            const float innerRun = std::fabs(dy) < inner ? std::sqrt(inner * inner - dy * dy) : 0.0f;
            auto visit = [&](float x0, float x1) {
                Stamp(x0, static_cast<float>(y) + 0.5f, x1, static_cast<float>(y) + 0.5f, [&](Point p) {
                    return StripCoverage(std::fabs(Length(p.x - c.x, p.y - c.y) - r), half);
                });
            };
            visit(c.x - outerRun, c.x - innerRun);
            visit(c.x + innerRun, c.x + outerRun);
        }
    }

    // The curves here bend gently: 48 straight pieces stay within a hundredth of a pixel of them.
    void Curve(const Cubic& curve, float width) {
        constexpr int kPieces = 48;
        Point from = curve.p0;
        for (int i = 1; i <= kPieces; ++i) {
            const Point to = curve.At(static_cast<float>(i) / kPieces);
            Segment(from, to, width);
            from = to;
        }
    }

    void CompositeAndClear(Rgb colour, float opacity) {
        for (int y = top_; y < bottom_; ++y) {
            for (int x = left_; x < right_; ++x) {
                std::uint8_t& c = coverage_[Index(x, y)];
                if (c == 0) continue;
                std::uint32_t& pixel = canvas_.At(x, y);
                pixel = Pack(Mix(Unpack(pixel), colour, opacity * c / 255.0f));
                c = 0;
            }
        }
        left_ = top_ = 0;
        right_ = bottom_ = 0;
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * canvas_.Width() + x; }

    // Visits the pixels whose centres lie within the box (pixel units), keeping the larger coverage.
    template <typename CoverageAt>
    void Stamp(float x0, float y0, float x1, float y1, CoverageAt coverageAt) {
        const int left = std::max(0, static_cast<int>(std::floor(x0 - 0.5f)));
        const int top = std::max(0, static_cast<int>(std::floor(y0 - 0.5f)));
        const int right = std::min(canvas_.Width(), static_cast<int>(std::ceil(x1 + 0.5f)));
        const int bottom = std::min(canvas_.Height(), static_cast<int>(std::ceil(y1 + 0.5f)));
        if (left >= right || top >= bottom) return;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const float coverage = coverageAt(Point{x + 0.5f, y + 0.5f});
                if (coverage <= 0) continue;
                std::uint8_t& c = coverage_[Index(x, y)];
                c = std::max(c, static_cast<std::uint8_t>(coverage * 255 + 0.5f));
            }
        }
        if (right_ == 0) {
            left_ = left, top_ = top, right_ = right, bottom_ = bottom;
        } else {
            left_ = std::min(left_, left), top_ = std::min(top_, top);
            right_ = std::max(right_, right), bottom_ = std::max(bottom_, bottom);
        }
    }

    Canvas& canvas_;
    std::vector<std::uint8_t> coverage_;
    int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// The sky's gradient runs from the top left corner towards a point a third of the way along the
// bottom edge; as in the design, its direction is set in the canvas's proportions, not in pixels.
void PaintSky(Canvas& canvas) {
    constexpr float kDx = 0.35f, kDy = 1.0f, kLength2 = kDx * kDx + kDy * kDy;
    // The colours along the gradient, finer than its colour steps, so a pixel costs a table look-up.
    constexpr int kSteps = 1024;
    std::uint32_t ramp[kSteps];
    for (int i = 0; i < kSteps; ++i) ramp[i] = Pack(GradientAt(kSky, static_cast<float>(i) / (kSteps - 1)));
    const float s = canvas.Scale();
    // Along a row the gradient's parameter grows by the same step from pixel to pixel.
    const float step = kDx / (s * kCanvasWidth * kLength2) * (kSteps - 1);
    for (int y = 0; y < canvas.Height(); ++y) {
        const float v = (y + 0.5f) / s / kCanvasHeight;
        float t = (kDx * 0.5f / s / kCanvasWidth + kDy * v) / kLength2 * (kSteps - 1) + 0.5f;
        for (int x = 0; x < canvas.Width(); ++x, t += step) canvas.At(x, y) = ramp[std::min(kSteps - 1, static_cast<int>(t))];
    }
}

// The band fills the canvas's top down to its curved edge; its gradient runs left to right.
void PaintBand(Canvas& canvas) {
    const float s = canvas.Scale();
    for (int x = 0; x < canvas.Width(); ++x) {
        const float u = (x + 0.5f) / s;
        // The edge runs from right to left as its parameter grows: find where it passes this column.
        float lo = 0, hi = 1;
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            (kBandEdge.At(mid).x > u ? lo : hi) = mid;
        }
        const float edge = kBandEdge.At((lo + hi) / 2).y * s;
        const Rgb colour = GradientAt(kBand, std::clamp(u / kCanvasWidth, 0.0f, 1.0f));
        const std::uint32_t packed = Pack(colour);
        const int full = std::min(canvas.Height(), static_cast<int>(edge));
        for (int y = 0; y < full; ++y) canvas.At(x, y) = packed;
        if (full < canvas.Height() && edge > full) {
            std::uint32_t& pixel = canvas.At(x, full);
            pixel = Pack(Mix(Unpack(pixel), colour, edge - full));
        }
    }
}

void PaintBandLines(StrokeLayer& layer) {
    for (const Cubic& c : kBandHighlights) layer.Curve(c, 2);
    layer.CompositeAndClear(kWhite, 0.55f);
    layer.Curve(kBandRim, 3);
    layer.CompositeAndClear(kWhite, 0.9f);
    layer.Curve(kBandShadow, 1.5f);
    layer.CompositeAndClear(kShadowColour, 0.8f);
}

// A mark on the dial: from `outer` to `inner` design units off the centre, `degrees` clockwise from
// twelve o'clock.
void Mark(StrokeLayer& layer, float degrees, float outer, float inner, float width) {
    const float a = degrees * 3.14159265f / 180;
    const float sx = std::sin(a), cy = -std::cos(a);
    layer.Segment({kClockCentre.x + outer * sx, kClockCentre.y + outer * cy},
                  {kClockCentre.x + inner * sx, kClockCentre.y + inner * cy}, width);
}

void PaintClockFace(StrokeLayer& layer) {
    layer.Ring(kClockCentre, 300, 10);
    layer.CompositeAndClear(kClockColour, 0.55f);
    layer.Ring(kClockCentre, 262, 2);
    layer.CompositeAndClear(kClockColour, 0.6f);
    // Hours on the visible part of the dial, from twelve o'clock anticlockwise to six.
    for (float degrees : {0.0f, -30.0f, -60.0f, -90.0f, -120.0f, -150.0f, 180.0f}) Mark(layer, degrees, 282, 236, 12);
    layer.CompositeAndClear(kClockColour, 0.6f);
    // Minutes between the hours, as far as the dial shows.
    for (int degrees = -6; degrees >= -144; degrees -= 6) {
        if (degrees % 30 != 0) Mark(layer, static_cast<float>(degrees), 282, 266, 4);
    }
    layer.CompositeAndClear(kClockColour, 0.5f);
    layer.Segment(kClockCentre, {kClockCentre.x - 150, kClockCentre.y - 120}, 16);
    layer.Segment(kClockCentre, {kClockCentre.x - 40, kClockCentre.y - 220}, 16);
    layer.CompositeAndClear(kClockColour, 0.45f);
}

}  // namespace

void PaintBackground(std::uint32_t* pixels, int width, int height, int dpi) {
    if (!pixels || width <= 0 || height <= 0 || dpi < 1) return;
    Canvas canvas(pixels, width, height, static_cast<float>(dpi) / kBackgroundDesignDpi);
    PaintSky(canvas);
    PaintBand(canvas);
    StrokeLayer layer(canvas);
    PaintBandLines(layer);
    PaintClockFace(layer);
}

}  // namespace ts
