// The clip transition kernel: every named transition between the outgoing
// picture (texture 1) and the incoming one (texture 2) at a progress from 0
// (outgoing) to 1 (incoming). Single-picture types act on texture 1 alone
// and peak at progress 0.5, where a transition shared by two clips cuts from
// one to the other; the end-only iris closes over the whole range.
//
// Buffer 0 (80 bytes): type (int32) at 0, progress at 4; per side a centre
// and size in output units (16, 24 and 48, 56) and a straight RGBA colour
// whose alpha already carries the side's opacity (32 and 64). Texture 5
// holds the dissolve mask of types 47 to 49; without it a fixed noise
// pattern stands in.

#include "CompositeKernels.h"

using namespace shaders;

namespace {

constexpr float kPi = 3.14159265358979f;

struct Side {
    const TavloTexture* texture;
    float x0, y0, width, height;  // placement rectangle in output units
    float colour[4];              // premultiplied
    bool identity;
    bool hasColour;
};

Side readSide(const TavloComputeArgs* a, int textureIndex, size_t offset)
{
    Side s{};
    s.texture = &a->textures[textureIndex];
    const float cx = paramAt<float>(a->buffers, 0, offset, 0.5f);
    const float cy = paramAt<float>(a->buffers, 0, offset + 4, 0.5f);
    float w = paramAt<float>(a->buffers, 0, offset + 8, 1.0f);
    float h = paramAt<float>(a->buffers, 0, offset + 12, 1.0f);
    // A side whose size was never set fills the frame.
    if (!(w > 0) || !(h > 0))
        w = h = 1, s.identity = true;
    else
        s.identity = std::fabs(cx - 0.5f) < 1e-6f && std::fabs(cy - 0.5f) < 1e-6f && std::fabs(w - 1) < 1e-6f
            && std::fabs(h - 1) < 1e-6f;
    s.x0 = s.identity ? 0 : cx - w / 2;
    s.y0 = s.identity ? 0 : cy - h / 2;
    s.width = w, s.height = h;
    const float alpha = clamp01(paramAt<float>(a->buffers, 0, offset + 28, 0));
    for (int c = 0; c < 3; ++c)
        s.colour[c] = clamp01(paramAt<float>(a->buffers, 0, offset + 16 + 4 * size_t(c), 0)) * alpha;
    s.colour[3] = alpha;
    s.hasColour = alpha > 0;
    return s;
}

TAVLO_INLINE void underColour(const Side& s, float* p)
{
    const float keep = 1.0f - p[3];
    for (int c = 0; c < 4; ++c)
        p[c] += s.colour[c] * keep;
}

// The side's picture over its colour at output point (u, v); transparent
// outside its rectangle.
TAVLO_INLINE void sideAt(const Side& s, float u, float v, float* p)
{
    const float su = (u - s.x0) / s.width, sv = (v - s.y0) / s.height;
    if (!(su >= 0 && su <= 1 && sv >= 0 && sv <= 1)) {
        p[0] = p[1] = p[2] = p[3] = 0;
        return;
    }
    sample(*s.texture, su, sv, p, true);
    if (s.hasColour)
        underColour(s, p);
}

// Row y of the side at the output's pixel centres.
void sideRow(const Side& s, uint32_t y, uint32_t w, uint32_t h, float* row)
{
    if (s.identity) {
        sampleSpan(*s.texture, y, 0, w, w, h, row);
        if (s.hasColour)
            for (uint32_t x = 0; x < w; ++x)
                underColour(s, row + x * 4);
        return;
    }
    const float v = (float(y) + 0.5f) / float(h);
    for (uint32_t x = 0; x < w; ++x)
        sideAt(s, (float(x) + 0.5f) / float(w), v, row + x * 4);
}

inline float hash01(uint32_t n)
{
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return float(n & 0xFFFFFFu) / float(0x1000000);
}

inline float fract(float v)
{
    return v - std::floor(v);
}

// Clockwise angle from twelve o'clock about the centre, as a fraction of a turn (0...1).
inline float turnFromTop(float dx, float dy)
{
    const float t = std::atan2(dx, -dy) / (2 * kPi);
    return t < 0 ? t + 1 : t;
}

struct Frame {
    uint32_t width, height;
    float progress;
    float feather;  // one pixel, in output units
    const TavloTexture* mask;
};

// How much of the incoming picture shows at (u, v) for the wipe, shape and
// dissolve types: a signed distance past the moving edge, softened over one pixel.
float incomingWeight(int type, const Frame& f, float u, float v)
{
    const float p = f.progress;
    if (p <= 0)
        return 0;
    if (p >= 1)
        return 1;
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float aspect = float(f.width) / float(f.height);
    auto soft = [&](float s) { return clamp01(0.5f + s / f.feather); };
    switch (type) {
    case 4: {  // Radial: a clock hand sweeps the incoming picture in
        const float r = std::sqrt(dx * dx * aspect * aspect + dy * dy);
        return soft((p - turnFromTop(dx * aspect, dy)) * 2 * kPi * r);
    }
    case 11: {  // Sector: a fan opens both ways from twelve o'clock
        const float r = std::sqrt(dx * dx * aspect * aspect + dy * dy);
        const float t = turnFromTop(dx * aspect, dy);
        return soft((p - 2 * std::min(t, 1 - t)) * kPi * r);
    }
    case 22:  // ColMerge: barn doors close from the sides
        return soft(std::fabs(dx) - 0.5f * (1 - p));
    case 23:  // ColSplit: barn doors open from the middle
        return soft(0.5f * p - std::fabs(dx));
    case 24: {  // ColSplit2: six columns each open from their middle
        const float l = fract(u * 6) - 0.5f;
        return soft((0.5f * p - std::fabs(l)) / 6);
    }
    case 25: {  // ColWhisk: eight columns fall in one after the other
        const float column = std::floor(u * 8);
        const float q = clamp01((p - column / 16) * 2);
        return soft(q - v);
    }
    case 27:  // CrossShutter1: a cross opens from the middle
        return soft(std::max(0.5f * p - std::fabs(dx), 0.5f * p - std::fabs(dy)));
    case 28:  // CrossShutter2: the four corners close in
        return soft(std::min(std::fabs(dx), std::fabs(dy)) - 0.5f * (1 - p));
    case 31:  // MoveRectangle1: a box grows from the middle
        return soft(std::min(0.5f * p - std::fabs(dx), 0.5f * p - std::fabs(dy)));
    case 32:  // MoveRectangle2: a box grows from the top left
        return soft(std::min(p - u, p - v));
    case 33: {  // PinWheel: four blades turn in
        const float r = std::sqrt(dx * dx * aspect * aspect + dy * dy);
        return soft((p - fract(turnFromTop(dx * aspect, dy) * 4)) * kPi / 2 * r);
    }
    case 34:  // LinearWipe: left to right
        return soft(p - u);
    case 35:  // LinearWipeDown: top to bottom
        return soft(p - v);
    case 36:  // LinearWipeRight: right to left
        return soft(u - (1 - p));
    case 37:  // SkewLeftMerge: a slanted edge from the left
        return soft(1.25f * p - (u + 0.25f * v));
    case 39:  // SkewRightMerge: a slanted edge from the right
        return soft(1.25f * p - ((1 - u) + 0.25f * v));
    case 40:  // SkewRightSplit: a slanted band opens from the middle
        return soft(0.625f * p - std::fabs(dx + 0.25f * dy));
    case 41:  // RowMerge: doors close from top and bottom
        return soft(std::fabs(dy) - 0.5f * (1 - p));
    case 42:  // RowSplit: doors open from the middle line
        return soft(0.5f * p - std::fabs(dy));
    case 44: {  // RowWhisk: eight rows sweep in one after the other
        const float row = std::floor(v * 8);
        const float q = clamp01((p - row / 16) * 2);
        return soft(q - u);
    }
    case 47:
    case 48:
    case 49: {  // Evaporate1, Evaporate2, Duplicate: dissolve through the mask picture
        float m;
        if (bound(*f.mask)) {
            float t[4];
            sample(*f.mask, u, v, t);
            m = luminance(t[0], t[1], t[2]);
        } else {
            m = hash01(uint32_t(u * float(f.width) / 4) * 7919u + uint32_t(v * float(f.height) / 4) * 104729u
                       + uint32_t(type));
        }
        return clamp01((p * 1.1f - m) / 0.1f);
    }
    case 52: {  // Squares: cells flip in at random
        const uint32_t cell = uint32_t(u * 16) + 16u * uint32_t(v * 9);
        return p > hash01(cell + 17u) ? 1.0f : 0.0f;
    }
    case 53: {  // SquareSwire: squares grow cell by cell along the diagonal
        const float cx = std::floor(u * 16), cy = std::floor(v * 9);
        const float order = (cx + cy) / 23;
        const float q = clamp01((p - order * 0.5f) * 2);
        const float lx = fract(u * 16) - 0.5f, ly = fract(v * 9) - 0.5f;
        return soft((0.5f * q - std::max(std::fabs(lx), std::fabs(ly))) / 16);
    }
    case 54:
    case 55: {  // RoundZoomOut: a circle of the incoming picture grows; Round Zoom In: the outgoing one shrinks
        const float px = dx * float(f.width), py = dy * float(f.height);
        const float r = std::sqrt(px * px + py * py);
        const float reach = 0.5f * std::sqrt(float(f.width) * float(f.width) + float(f.height) * float(f.height));
        const float s = type == 54 ? p * reach - r : r - (1 - p) * reach;
        return soft(s / float(std::min(f.width, f.height)));
    }
    case 57:  // Wipe: a soft edge from the left
        return clamp01((1.2f * p - u) / 0.2f);
    case 58: {  // Bar: thin vertical bars at random
        return p > hash01(uint32_t(u * 40) + 101u) ? 1.0f : 0.0f;
    }
    default:  // Cross, and the blend numbers without a name of their own
        return p;
    }
}

bool isWeightType(int type)
{
    switch (type) {
    case 3: case 4: case 11: case 22: case 23: case 24: case 25: case 26: case 27: case 28: case 31: case 32:
    case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 43: case 44:
    case 47: case 48: case 49: case 52: case 53: case 54: case 55: case 57: case 58: case 59:
        return true;
    default:
        return false;
    }
}

// The average of `taps` samples of the side along a line through (u, v):
// from (u, v) − (du, dv) to (u, v) + (du, dv).
void lineBlur(const Side& s, float u, float v, float du, float dv, int taps, float* p)
{
    float acc[4] = {0, 0, 0, 0}, t[4];
    for (int i = 0; i < taps; ++i) {
        const float k = taps == 1 ? 0.0f : 2.0f * float(i) / float(taps - 1) - 1.0f;
        sideAt(s, u + du * k, v + dv * k, t);
        for (int c = 0; c < 4; ++c)
            acc[c] += t[c];
    }
    for (int c = 0; c < 4; ++c)
        p[c] = acc[c] / float(taps);
}

// The single-picture types at output (u, v), with `k` the strength of the effect.
void singlePicture(int type, const Side& s, const Frame& f, float u, float v, float k, float* p)
{
    const float aspect = float(f.width) / float(f.height);
    const float dx = u - 0.5f, dy = v - 0.5f;
    constexpr int kTaps = 7;
    switch (type) {
    case 7:  // MotionBlurX
        lineBlur(s, u, v, 0.06f * k, 0, kTaps, p);
        return;
    case 8:  // MotionBlurY
        lineBlur(s, u, v, 0, 0.06f * k, kTaps, p);
        return;
    case 9: {  // GradientBlur: a zoom blur towards the middle
        lineBlur(s, u, v, dx * 0.12f * k, dy * 0.12f * k, kTaps, p);
        return;
    }
    case 10: {  // Circle: an iris closes to black
        const float px = dx * float(f.width), py = dy * float(f.height);
        const float reach = 0.5f * std::sqrt(float(f.width) * float(f.width) + float(f.height) * float(f.height));
        const float inside = clamp01(0.5f + ((1 - k) * reach - std::sqrt(px * px + py * py)));
        sideAt(s, u, v, p);
        for (int c = 0; c < 3; ++c)
            p[c] *= inside;
        p[3] = p[3] * inside + (1 - inside);
        return;
    }
    case 12: {  // WaterRipple: rings run out from the middle
        const float r = std::sqrt(dx * dx * aspect * aspect + dy * dy);
        const float w = 0.015f * k * std::sin(r * 60 - k * 12);
        const float n = r > 1e-6f ? 1 / r : 0;
        sideAt(s, u + dx * aspect * n * w / aspect, v + dy * n * w, p);
        return;
    }
    case 13: {  // RotateBlur: a spin about the middle
        float acc[4] = {0, 0, 0, 0}, t[4];
        for (int i = 0; i < kTaps; ++i) {
            const float angle = (float(i) / (kTaps - 1) - 0.5f) * 0.35f * k;
            const float c = std::cos(angle), sn = std::sin(angle);
            const float x = dx * aspect * c - dy * sn, y = dx * aspect * sn + dy * c;
            sideAt(s, 0.5f + x / aspect, 0.5f + y, t);
            for (int j = 0; j < 4; ++j)
                acc[j] += t[j];
        }
        for (int j = 0; j < 4; ++j)
            p[j] = acc[j] / kTaps;
        return;
    }
    case 14:  // BlurryCross1 to 4: a blur along one of four directions
        lineBlur(s, u, v, 0.08f * k, 0, kTaps, p);
        return;
    case 15:
        lineBlur(s, u, v, 0, 0.08f * k, kTaps, p);
        return;
    case 16:
        lineBlur(s, u, v, 0.06f * k, 0.06f * k * aspect, kTaps, p);
        return;
    case 17:
        lineBlur(s, u, v, 0.06f * k, -0.06f * k * aspect, kTaps, p);
        return;
    case 18:
    case 19:
    case 20:
    case 21: {  // BlurryRoll1 to 4: the picture rolls round left, right, up or down, smeared
        const float shift = 0.5f * k;
        const float blur = 0.05f * k;
        float su = u, sv = v, bu = 0, bv = 0;
        if (type == 18)
            su = fract(u + shift), bu = blur;
        else if (type == 19)
            su = fract(u - shift), bu = blur;
        else if (type == 20)
            sv = fract(v + shift), bv = blur;
        else
            sv = fract(v - shift), bv = blur;
        lineBlur(s, su, sv, bu, bv, kTaps, p);
        return;
    }
    case 1:
    case 2: {  // FadeWhite, FadeBlack
        sideAt(s, u, v, p);
        const float tone = type == 1 ? k : 0.0f;
        for (int c = 0; c < 3; ++c)
            p[c] = p[c] * (1 - k) + tone;
        p[3] = p[3] * (1 - k) + k;
        return;
    }
    default:
        sideAt(s, u, v, p);
    }
}

// The blend types that move their pictures. `a` and `b` are the outgoing
// and incoming sides.
void movingPair(int type, const Side& a, const Side& b, const Frame& f, float u, float v, float* p)
{
    const float q = f.progress;
    float lower[4], upper[4];
    switch (type) {
    case 5:  // LeftTranslate: the incoming picture slides in from the right
        sideAt(a, u, v, lower);
        sideAt(b, u - (1 - q), v, upper);
        break;
    case 6:  // RightTranslate: from the left
        sideAt(a, u, v, lower);
        sideAt(b, u + (1 - q), v, upper);
        break;
    case 50:  // PushLeft: the incoming picture pushes the outgoing one out to the left
        sideAt(a, u + q, v, lower);
        sideAt(b, u - (1 - q), v, upper);
        break;
    case 51:  // Push: upwards
        sideAt(a, u, v + q, lower);
        sideAt(b, u, v - (1 - q), upper);
        break;
    case 29:
    case 30: {  // GridZoomIn: tiles of the incoming picture grow; GridZoomOut: tiles of the outgoing one shrink
        const float tu = std::floor(u * 4) / 4, tv = std::floor(v * 4) / 4;
        const float lu = (u - tu) * 4 - 0.5f, lv = (v - tv) * 4 - 0.5f;
        const float scale = type == 29 ? q : 1 - q;
        const Side& grown = type == 29 ? b : a;
        const Side& still = type == 29 ? a : b;
        sideAt(still, u, v, lower);
        if (scale > 0 && std::fabs(lu) < scale / 2 && std::fabs(lv) < scale / 2)
            sideAt(grown, tu + (lu / scale + 0.5f) / 4, tv + (lv / scale + 0.5f) / 4, upper);
        else
            upper[0] = upper[1] = upper[2] = upper[3] = 0;
        break;
    }
    default: {  // 45 RollAnticlockwise, 46 RollClockwise: the incoming picture swings in about a bottom corner
        const float angle = (1 - q) * kPi / 2 * (type == 45 ? 1.0f : -1.0f);
        const float px = type == 45 ? 0.0f : float(f.width), py = float(f.height);
        const float x = u * float(f.width) - px, y = v * float(f.height) - py;
        const float c = std::cos(angle), s = std::sin(angle);
        sideAt(a, u, v, lower);
        sideAt(b, (x * c - y * s + px) / float(f.width), (x * s + y * c + py) / float(f.height), upper);
        break;
    }
    }
    const float keep = 1 - upper[3];
    for (int c = 0; c < 4; ++c)
        p[c] = upper[c] + lower[c] * keep;
}

bool isMovingPair(int type)
{
    return type == 5 || type == 6 || type == 29 || type == 30 || type == 45 || type == 46 || type == 50
        || type == 51;
}

// Whether the type is one of the single-picture kinds with an effect of its own.
bool isSinglePicture(int type)
{
    return type == 1 || type == 2 || (type >= 7 && type <= 10) || (type >= 12 && type <= 21);
}

TAVLO_KERNEL void MetalImageTransitionFilter(const TavloComputeArgs* a, uint32_t y0, uint32_t y1)
{
    const OutputRows rows = outputRows(a, y0, y1);
    if (rows.begin >= rows.end)
        return;
    const TavloTexture& out = a->textures[0];
    const int type = param<int32_t>(a->buffers, 0, 0);
    const float progress = clamp01(paramAt<float>(a->buffers, 0, 4, 0));
    const Side first = readSide(a, 1, 16);
    const Side second = readSide(a, 2, 48);
    const uint32_t w = rows.width, h = rows.height;
    const Frame frame{w, h, progress, 1.0f / float(std::min(w, h)), &a->textures[5]};

    // No transition, the common case: the first picture as it is.
    if (!isWeightType(type) && !isMovingPair(type) && !isSinglePicture(type) && type != 56) {
        if (first.identity && !first.hasColour && isDirectBGRA(*first.texture, w, h)) {
            for (uint32_t y = rows.begin; y < rows.end; ++y)
                std::memcpy(out.bytes + size_t(y) * out.bytesPerRow,
                            first.texture->bytes + size_t(y) * first.texture->bytesPerRow, size_t(w) * 4);
            return;
        }
        float* row = rowScratch(a, 0, size_t(w) * 4);
        for (uint32_t y = rows.begin; y < rows.end; ++y) {
            sideRow(first, y, w, h, row);
            storeRow(out, y, row, w);
        }
        return;
    }

    float* row = rowScratch(a, 0, size_t(w) * 4);
    float* other = rowScratch(a, 1, size_t(w) * 4);
    for (uint32_t y = rows.begin; y < rows.end; ++y) {
        const float v = (float(y) + 0.5f) / float(h);
        if (isWeightType(type) || type == 56) {
            sideRow(first, y, w, h, row);
            sideRow(second, y, w, h, other);
            for (uint32_t x = 0; x < w; ++x) {
                float* p = row + x * 4;
                const float* q = other + x * 4;
                if (type == 56) {  // Fade: through black
                    const bool out1 = progress < 0.5f;
                    const float k = out1 ? 2 * progress : 2 * (1 - progress);
                    const float* pic = out1 ? p : q;
                    for (int c = 0; c < 3; ++c)
                        p[c] = pic[c] * (1 - k);
                    p[3] = pic[3] * (1 - k) + k;
                } else {
                    const float wB = incomingWeight(type, frame, (float(x) + 0.5f) / float(w), v);
                    for (int c = 0; c < 4; ++c)
                        p[c] = p[c] + (q[c] - p[c]) * wB;
                }
            }
        } else {
            const float k = type == 10 ? progress : 1 - std::fabs(2 * progress - 1);
            for (uint32_t x = 0; x < w; ++x) {
                const float u = (float(x) + 0.5f) / float(w);
                if (isMovingPair(type))
                    movingPair(type, first, second, frame, u, v, row + x * 4);
                else
                    singlePicture(type, first, frame, u, v, k, row + x * 4);
            }
        }
        storeRow(out, y, row, w);
    }
}

const bool registered = registerFunctions({
    kernel("MetalImageTransitionFilter", MetalImageTransitionFilter),
});

} // namespace
