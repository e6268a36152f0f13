// Framebuffer read-back and PNG writing; see capture.h.
#include "render/capture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <stb/stb_image_write.h>

#include "engine/log.h"

namespace render {

namespace {

// A multisampled framebuffer object cannot be read directly (GL_INVALID_OPERATION, and
// the read-back would be all zeros): blit it into a plain one of the same size and read
// that. A window's own multisampled framebuffer (name 0) resolves by itself.
void ReadResolved(int width, int height, std::uint8_t* out) {
    GLint bound = 0, sampleBuffers = 0, drawBound = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBound);
    if (bound != 0) {
        // GL_SAMPLE_BUFFERS answers for the draw framebuffer: ask with the read one there.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
        glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    }
    if (sampleBuffers == 0) {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        return;
    }
    // 1. A plain colour target of the frame's size.
    PlainColourTarget plain = CreatePlainColourTarget(width, height);
    if (plain.framebuffer == 0) {
        std::memset(out, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return;
    }
    const GLuint fbo = plain.framebuffer;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // 2. Resolve: the samples of each pixel averaged into it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // 3. Read the plain copy, then put both bindings back and free it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBound));
    DeletePlainColourTarget(plain);
}

} // namespace

PlainColourTarget CreatePlainColourTarget(int width, int height) {
    PlainColourTarget t;
    GLint drawn = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGenFramebuffers(1, &t.framebuffer);
    glGenRenderbuffers(1, &t.colour);
    glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
    const bool complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawn));
    if (!complete) DeletePlainColourTarget(t);
    return t;
}

void DeletePlainColourTarget(PlainColourTarget& target) {
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    if (target.colour) glDeleteRenderbuffers(1, &target.colour);
    target = {};
}

Image ReadPixels(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ReadResolved(width, height, raw.data());
    // GL's rows start at the bottom; files start at the top.
    img.rgba.resize(raw.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    img.rgba.data() + static_cast<std::size_t>(y) * row);
    // The window's alpha is whatever blending left there; a screenshot is opaque.
    for (std::size_t i = 3; i < img.rgba.size(); i += 4)
        img.rgba[i] = 255;
    return img;
}

bool WritePng(const std::string& path, const Image& image, std::string& why) {
    if (image.width <= 0 || image.height <= 0) {
        why = "nothing to write: the image is empty";
        return false;
    }
    // 1. Encode in memory, so that every byte reaches the file through one checked path
    //    (stb's own file writer ignores failed writes: a full disk left a 0-byte PNG).
    std::vector<unsigned char> png;
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4) ||
        png.empty()) {
        why = "could not encode the PNG for " + path;
        return false;
    }
    // 2. Write, flush and close, each checked: a full disk shows at the flush or the close.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        why = "could not write " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size() && std::fflush(file) == 0;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        why = "could not write " + path + ": " + std::strerror(written ? errno : writeErrno) +
              " (the file may be incomplete)";
        return false;
    }
    return true;
}

int OffscreenTarget::RequestedSamples() {
    const char* text = std::getenv("LARK_OFFSCREEN_SAMPLES");
    if (!text || !*text) return kDefaultSamples;
    int samples = 0;
    const char* end = text + std::strlen(text);
    auto [at, error] = std::from_chars(text, end, samples);
    if (error == std::errc() && at == end && samples >= 0 && samples <= 16) return samples;
    engine::Debug::LogWarning(std::string("LARK_OFFSCREEN_SAMPLES is '") + text +
                              "': give a whole number from 0 to 16 (using " +
                              std::to_string(kDefaultSamples) + ")");
    return kDefaultSamples;
}

OffscreenTarget::~OffscreenTarget() {
    Release();
}

void OffscreenTarget::Release() {
    if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Colour) glDeleteRenderbuffers(1, &m_Colour);
    if (m_Depth) glDeleteRenderbuffers(1, &m_Depth);
    m_Framebuffer = m_Colour = m_Depth = 0;
    m_Samples = 0;
}

bool OffscreenTarget::Create(int width, int height, std::string& why, int samples) {
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    int tries[2] = {std::min(std::max(samples, 0), static_cast<int>(most)), 0};
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int n = tries[attempt];
        if (attempt == 1 && tries[0] == 0) break; // the plain target already failed
        // 1. Colour and depth with the same sample count (0: plain storage).
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glGenRenderbuffers(1, &m_Colour);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
        glGenRenderbuffers(1, &m_Depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // 2. What the context really made of the request.
        GLint got = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (complete) {
            m_Samples = got;
            break;
        }
        Release();
    }
    if (!m_Framebuffer) {
        why = "the offscreen framebuffer is incomplete (" + std::to_string(width) + "x" +
              std::to_string(height) + "): the GL context cannot draw into a target of that size";
        return false;
    }
    // 3. Said once: pictures and pixel tests then show jagged edges, and why.
    static bool s_Told = false;
    if (samples > 0 && m_Samples == 0 && !s_Told) {
        s_Told = true;
        engine::Debug::LogWarning(
            "offscreen frames are drawn without multisampling: the GL context offers no "
            "samples (GL_MAX_SAMPLES " +
            std::to_string(most) + "); edges will be jagged");
    }
    return true;
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void OffscreenTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace render
