// Reading back what was drawn: the bound framebuffer's pixels, PNG files of them, and
// an offscreen framebuffer to draw into without a visible window.
//
//   render::Image shot = render::ReadPixels(width, height);   // after drawing, before the swap
//   std::string why;
//   if (!render::WritePng("/tmp/shot.png", shot, why)) { report why; }
//
//   render::OffscreenTarget target;                            // a context must be current
//   if (target.Create(640, 360, why)) { target.Bind(); draw...; auto img = render::ReadPixels(640, 360); }
//
// The target is multisampled (kDefaultSamples, or fewer where the context caps them)
// for clean edges, as a window is; ReadPixels resolves a multisampled framebuffer into
// a plain one before reading, so callers always get the resolved image. A context with
// no samples gets a plain target, said once in the log. LARK_OFFSCREEN_SAMPLES=0 asks
// for plain targets (software GL spends most of a frame on the samples).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// RGBA8, row 0 at the top (as image files store it).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // Pixel at (x, y) with y from the top; channel 0..3.
    std::uint8_t At(int x, int y, int channel) const {
        return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    static_cast<std::size_t>(channel)];
    }
};

Image ReadPixels(int width, int height);

// A framebuffer with one plain RGBA8 colour renderbuffer of the given size: where a
// multisampled frame is resolved, to be read or drawn on. A context that refuses it
// gets both names deleted and left 0. The draw binding is put back as it was.
struct PlainColourTarget {
    unsigned framebuffer = 0, colour = 0;
};
PlainColourTarget CreatePlainColourTarget(int width, int height);
void DeletePlainColourTarget(PlainColourTarget& target);
bool WritePng(const std::string& path, const Image& image, std::string& why);

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;
    ~OffscreenTarget();

    static constexpr int kDefaultSamples = 4;
    // LARK_OFFSCREEN_SAMPLES (a whole number 0..16) or kDefaultSamples; a value that is
    // no count is named in the log and the default used.
    static int RequestedSamples();

    // `samples` 0 asks for a plain target; more than the context allows is capped.
    bool Create(int width, int height, std::string& why, int samples = RequestedSamples());
    void Bind() const;
    static void BindDefault();
    // The samples the target really has: 0 for a plain one.
    int samples() const { return m_Samples; }

private:
    void Release();

    unsigned m_Framebuffer = 0, m_Colour = 0, m_Depth = 0;
    int m_Samples = 0;
};

} // namespace render
