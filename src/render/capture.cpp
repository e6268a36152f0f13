// Framebuffer read-back and PNG writing; see capture.h.
#include "render/capture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <stb/stb_image_write.h>

namespace render {

Image ReadPixels(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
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

OffscreenTarget::~OffscreenTarget() {
    if (m_Framebuffer) glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Colour) glDeleteRenderbuffers(1, &m_Colour);
    if (m_Depth) glDeleteRenderbuffers(1, &m_Depth);
}

bool OffscreenTarget::Create(int width, int height, std::string& why) {
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glGenRenderbuffers(1, &m_Colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
    glGenRenderbuffers(1, &m_Depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) why = "the offscreen framebuffer is incomplete";
    return complete;
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void OffscreenTarget::BindDefault() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace render
