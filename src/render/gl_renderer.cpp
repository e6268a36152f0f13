// GLES 3 drawing of the engine state; see gl_renderer.h.
#include "render/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/camera.h"
#include "engine/renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render/capture.h"
#include "render/embedded_shaders.h"

namespace render {

namespace {

// Returns a shader the caller must delete, or 0 with the driver's log in `why`; on failure the
// shader object is already gone, so the caller has nothing to release. `why` is left alone on
// success.
GLuint Compile(GLenum type, const char* source, std::string& why) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        why = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Both stages have to compile before a program is made, so each early return has at most the
// vertex shader to clean up. The result is 0 on failure, which callers use as "no program".
GLuint Link(const char* vertex, const char* fragment, std::string& why) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, why);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, why);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps a shader flagged for deletion alive while it is attached to a program, so dropping
    // both handles here is enough: deleting the program later frees them too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        why = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The upper 3x3 of a column-major 4x4, inverted and transposed: normals under
// non-uniform scale (a cushion stretched along its length) stay perpendicular.
void NormalMatrix(const engine::Matrix4x4& m, float out[9]) {
    // Read by rows out of column-major storage: a, b, c is the first row, at indices 0, 4 and 8.
    // The capitals below are the signed cofactors of the matching small letters.
    const float a = m.m[0], b = m.m[4], c = m.m[8];
    const float d = m.m[1], e = m.m[5], f = m.m[9];
    const float g = m.m[2], h = m.m[6], i = m.m[10];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A model flattened along an axis has a determinant near zero. Using 1 then leaves the
    // cofactors undivided, which avoids infinities and changes their length but not their
    // direction. In the usual case, a scale of (2, 1, 1) has cofactors 1, 2, 2 and determinant 2,
    // which gives 0.5, 1, 1 on the diagonal.
    if (std::fabs(det) < 1e-12f) det = 1.0f;
    const float k = 1.0f / det;
    // inverse = adjugate / det and the adjugate is the cofactor matrix transposed, so
    // the inverse transposed is the cofactor matrix / det (row-major here).
    const float cof[9] = {A * k, B * k, C * k, D * k, E * k, F * k, G * k, H * k, I * k};
    // From row-major to the column-major order that glUniformMatrix3fv expects, since it is called
    // with GL_FALSE for transpose.
    out[0] = cof[0], out[1] = cof[3], out[2] = cof[6];
    out[3] = cof[1], out[4] = cof[4], out[5] = cof[7];
    out[6] = cof[2], out[7] = cof[5], out[8] = cof[8];
}

// As many wells as the mesh shader's uPockets holds.
constexpr int kMaxPockets = 6;

// Linear light to display values by a 2.2 power: 0.5 becomes about 0.73. Negative input is raised
// to 0 first, because pow of a negative base with a fractional exponent is NaN.
float Encode(float linear) {
    return std::pow(std::max(linear, 0.0f), 1.0f / 2.2f);
}

} // namespace

GlRenderer::~GlRenderer() {
    // The installed function holds the address of m_Atlas, so it has to go before the atlas does.
    // This comes ahead of the m_Ready test because installing it needs a loaded atlas, not a
    // finished Init.
    if (m_MeasureInstalled) engine::Text::SetMeasure({});
    if (!m_Ready) return;
    for (auto& [kind, mesh] : m_Meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    glDeleteVertexArrays(1, &m_UiVao);
    glDeleteBuffers(1, &m_UiVbo);
    glDeleteTextures(1, &m_AtlasTexture);
    ReleaseResolveTarget();
    DeleteMeshPrograms();
    glDeleteProgram(m_UiProgram);
}

// All or nothing: one program per surface value, built from the same fragment source with a
// different SURFACE. If one fails, those already linked are deleted and `why` names the surface
// ahead of the driver's text.
bool GlRenderer::LinkMeshPrograms(std::string& why) {
    // The source's first line is its #version; SURFACE is defined right after it.
    const std::string source = shaders::kMeshFrag;
    const std::size_t afterVersion = source.find('\n') + 1;
    for (int s = 0; s < kMeshSurfaceCount; ++s) {
        const std::string fragment = source.substr(0, afterVersion) + "#define SURFACE " + std::to_string(s) +
                                     "\n" + source.substr(afterVersion);
        m_MeshPrograms[s].id = Link(shaders::kMeshVert, fragment.c_str(), why);
        if (m_MeshPrograms[s].id == 0) {
            why = "the mesh shader for surface " + std::to_string(s) + " (shader_ids.list): " + why;
            DeleteMeshPrograms();
            return false;
        }
    }
    return true;
}

void GlRenderer::DeleteMeshPrograms() {
    for (MeshProgram& p : m_MeshPrograms)
        if (p.id != 0) glDeleteProgram(p.id);
    // Resetting the entries also empties their cached uniform locations, which belong to the
    // deleted programs and would be wrong for newly linked ones.
    m_MeshPrograms = {};
}

// Needs a current GL context. Once it has succeeded, further calls return at once; m_Ready is set
// last, and Submit draws nothing until then.
bool GlRenderer::Init(std::string& why, const std::string& fontPath) {
    if (m_Ready) return true;
    if (!LinkMeshPrograms(why)) return false;
    m_UiProgram = Link(shaders::kUiVert, shaders::kUiFrag, why);
    if (!m_UiProgram) {
        DeleteMeshPrograms();
        return false;
    }
    // Baked once: a context restored after a loss (RecreateGpuResources) reuses it.
    if (!m_Atlas.loaded() && !m_Atlas.Load(fontPath, why)) return false;

    // The three kinds that use the quad get separate buffers, so the destructor can delete the
    // meshes entry by entry without freeing a shared one twice.
    m_Meshes[MeshKind::Cloth] = Upload(meshes::Quad());
    m_Meshes[MeshKind::TableOverlay] = Upload(meshes::Quad());
    m_Meshes[MeshKind::Cushion] = Upload(meshes::Cushion());
    m_Meshes[MeshKind::Rail] = Upload(meshes::Box());
    m_Meshes[MeshKind::PocketHole] = Upload(meshes::PocketWell(40));
    m_Meshes[MeshKind::Ball] = Upload(meshes::Sphere(40, 28));
    m_Meshes[MeshKind::Cue] = Upload(meshes::Cue(24));
    m_Meshes[MeshKind::TableGrid] = Upload(meshes::Quad());
    m_Meshes[MeshKind::Jaw] = Upload(meshes::Cylinder(24));

    glGenTextures(1, &m_AtlasTexture);
    glBindTexture(GL_TEXTURE_2D, m_AtlasTexture);
    // The atlas has one byte a texel and its rows are tightly packed; GL's default alignment of 4
    // would expect padding after rows whose length is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, TextAtlas::kAtlasSize, TextAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, m_Atlas.pixels().data());
    // Mipmapped: minified glyphs average their coverage instead of skipping stems.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, TextAtlas::kMipLevels);
    // Has to follow both the upload of level 0 and the setting of the maximum level, which bounds
    // the levels generated here as well as those sampled.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &m_UiVao);
    glGenBuffers(1, &m_UiVbo);
    glBindVertexArray(m_UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_UiVbo);
    // The attributes below read 2 + 2 + 4 + 1 + 4 = 13 floats from the start of UiVertex, with
    // offsets written by hand. A field added, removed or moved in that struct has to be followed
    // here and in the vertex shader's inputs.
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(9 * sizeof(float)));
    glBindVertexArray(0);

    // GL keeps an error flag until it is read, so one raised earlier in this context and not yet
    // fetched also makes Init fail here.
    if (glGetError() != GL_NO_ERROR) {
        why = "GL reported an error while setting up the renderer";
        return false;
    }
    m_Ready = true;
    return true;
}

// Can be called as soon as the atlas is loaded; before that it does nothing. The function it
// installs points into this renderer, which must therefore stay at the same address until its
// destructor uninstalls it.
void GlRenderer::InstallTextMeasure() {
    if (!m_Atlas.loaded()) return;
    const TextAtlas* atlas = &m_Atlas;
    engine::Text::SetMeasure([atlas](const engine::Text& t) {
        // Text that neither wraps nor fits itself has a size independent of its rect, so the full
        // layout is skipped.
        if (!t.wrap && !t.bestFit) return atlas->Measure(t.text, t.fontSize, t.lineSpacing);
        // Fitted to the rect, in canvas units as the text's own size is.
        const engine::RectTransform* rt = t.rectTransform();
        // A text without a RectTransform is laid out with a default-constructed box.
        const engine::Vector2 box = rt ? rt->size() : engine::Vector2{};
        return atlas
            ->Layout(t.text, t.fontSize, t.lineSpacing, {box.x, box.y, t.wrap, t.bestFit, t.minFontSize})
            .size;
    });
    m_MeasureInstalled = true;
}

// The caller owns the three GL objects returned; the destructor frees those stored in m_Meshes.
// Vertices are 8 interleaved floats, split 3, 3 and 2 over attributes 0 to 2, and indices are 32
// bits wide, as the draw call in SubmitMeshes assumes.
GlRenderer::GpuMesh GlRenderer::Upload(const MeshData& data) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer's binding is recorded in the bound vertex array, so this must come after
    // glBindVertexArray. Drawing then needs nothing but the vertex array bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(data.indices.size());
    return g;
}

void GlRenderer::Render(const engine::Scene& scene, int width, int height) {
    if (!m_Ready || width <= 0 || height <= 0) return;
    BuildDrawLists(scene);
    Submit(scene, width, height);
}

// Submit draws whatever lists the last call here left, so it must run again after a scene change
// for that change to show.
void GlRenderer::BuildDrawLists(const engine::Scene& scene) {
    m_Lists.Build(scene, m_Atlas);
}

// Repeats Render's checks because it can be called on its own. The order matters: clear, meshes,
// then UI over them, with the resolve in between when the target is multisampled.
void GlRenderer::Submit(const engine::Scene& scene, int width, int height) {
    if (!m_Ready || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    const engine::Camera* cam = engine::Camera::main(scene);
    const engine::Color bg = cam ? cam->backgroundColor : engine::Color::Black();
    // A clear bypasses the fragment shaders, so the colour is encoded here. Without a camera the
    // frame is black and gets the UI alone.
    glClearColor(Encode(bg.r), Encode(bg.g), Encode(bg.b), 1.0f);
    // glClear leaves depth untouched while depth writes are off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (cam) SubmitMeshes(*cam);
    // 1. A multisampled target: resolve the meshes into the plain twin and draw the UI
    //    there (multisampled, each glyph quad's edge pixels would lose part of a stem).
    GLint target = 0, samples = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // Framebuffer 0 skips this query, so samples stays 0 and the UI goes straight into it.
    if (target != 0) glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // If the plain target can't be made, the UI is drawn into the multisampled one instead, so a
    // frame still comes out.
    if (samples == 0 || !ResolveTarget(width, height)) {
        SubmitUi(width, height);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFbo);
    // Resolving a multisampled source requires both rectangles to be the same size, which is why
    // the plain target is kept at exactly width by height. It stays bound for drawing, so SubmitUi
    // lands in it.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SubmitUi(width, height);
    // 2. The next frame draws into the multisampled target again; a read sees this one.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_ResolveFbo);
}

// Reuses the target while the size stays the same. A failed creation leaves the ids at 0, so the
// next frame tries again.
bool GlRenderer::ResolveTarget(int width, int height) {
    if (m_ResolveFbo && m_ResolveWidth == width && m_ResolveHeight == height) return true;
    ReleaseResolveTarget();
    const PlainColourTarget plain = CreatePlainColourTarget(width, height);
    if (plain.framebuffer == 0) return false;
    m_ResolveFbo = plain.framebuffer, m_ResolveColour = plain.colour;
    m_ResolveWidth = width, m_ResolveHeight = height;
    return true;
}

// Also runs before anything has been made: the first ResolveTarget comes through here with ids of
// 0.
void GlRenderer::ReleaseResolveTarget() {
    PlainColourTarget plain{.framebuffer = m_ResolveFbo, .colour = m_ResolveColour};
    DeletePlainColourTarget(plain);
    m_ResolveFbo = m_ResolveColour = 0;
    m_ResolveWidth = m_ResolveHeight = 0;
}

void GlRenderer::SubmitMeshes(const engine::Camera& camera) {
    const engine::Camera* cam = &camera;
    const engine::Vector3 eye = cam->transform().position();
    const std::vector<float>& balls = m_Lists.balls();
    auto loc = [](MeshProgram& program, const std::string& name) {
        auto it = program.uniforms.find(name);
        // Names the program doesn't have are cached too, as -1. GL ignores uniform writes to -1,
        // so a property unknown to this surface's shader is dropped without another lookup.
        if (it != program.uniforms.end()) return it->second;
        const int l = glGetUniformLocation(program.id, name.c_str());
        program.uniforms[name] = l;
        return l;
    };

    // The frame's uniforms, the same for every surface: each program gets them before
    // its first draw of the frame. The bed's height and the pockets' wells (centre x, z,
    // radius, floor y) are read from their own items: the bed and the rails are cut
    // away over each well.
    const engine::Matrix4x4 view = cam->worldToCameraMatrix();
    const engine::Matrix4x4 proj = cam->projectionMatrix();
    float bedHeight = 0.0f;
    float pockets[kMaxPockets * 4] = {};
    int pocketCount = 0;
    for (const MeshItem& item : m_Lists.opaque()) {
        const float* m = item.model.m;
        // Elements 12 to 14 of a model are its translation. With several cloth items the last one
        // sets the height; with none it stays 0.
        if (item.kind == MeshKind::Cloth) bedHeight = m[13];
        if (item.kind != MeshKind::PocketHole || pocketCount == kMaxPockets) continue;
        float* p = pockets + 4 * pocketCount++;
        p[0] = m[12], p[1] = m[14];
        // The length of the model's x axis is the radius and that of its y axis the depth. A well
        // at (1, 0, 0.5) scaled by 0.06 in x and 0.1 in y gives {1, 0.5, 0.06, -0.1}.
        p[2] = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
        p[3] = m[13] - std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    }
    // Nearest any well comes to the long middle line: most of the bed is nearer, and
    // skips the per-well test.
    float reach = 1e9f;
    // A well at z = -0.6 with radius 0.06 comes within 0.54 of z = 0; the smallest such distance
    // wins. Without wells the huge starting value remains.
    for (int i = 0; i < pocketCount; ++i)
        reach = std::min(reach, std::fabs(pockets[4 * i + 1]) - pockets[4 * i + 2]);
    // glUniform calls write to the program in use, so `draw` must have switched to this program
    // before calling it.
    auto setFrameUniforms = [&](MeshProgram& program) {
        glUniformMatrix4fv(loc(program, "uView"), 1, GL_FALSE, view.m);
        glUniformMatrix4fv(loc(program, "uProjection"), 1, GL_FALSE, proj.m);
        glUniform3f(loc(program, "uCameraPosition"), eye.x, eye.y, eye.z);
        glUniform1i(loc(program, "uBallCount"), static_cast<int>(balls.size() / 4));
        if (!balls.empty())
            glUniform4fv(loc(program, "uBalls[0]"), static_cast<GLsizei>(balls.size() / 4), balls.data());
        glUniform1f(loc(program, "uBedHeight"), bedHeight);
        glUniform1i(loc(program, "uPocketCount"), pocketCount);
        glUniform1f(loc(program, "uPocketReachZ"), reach);
        if (pocketCount > 0) glUniform4fv(loc(program, "uPockets[0]"), pocketCount, pockets);
    };

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal lets an item at exactly the depth already stored draw over what is there.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    static_assert(kMeshSurfaceCount <= 32, "one bit a surface in `framed`");
    unsigned framed = 0; // a bit per surface whose program has this frame's uniforms
    int current = -1;
    auto draw = [&](const MeshItem& item) {
        // A cushion and its jaws are cloth over rubber: their own shading of the nose.
        const bool rubber = item.kind == MeshKind::Cushion || item.kind == MeshKind::Jaw;
        const int surface = static_cast<int>(rubber ? MeshSurface::Cushion : SurfaceFor(item));
        MeshProgram& program = m_MeshPrograms[surface];
        // The comma makes both halves depend on the test: `current` changes together with the
        // program in use.
        if (surface != current) glUseProgram(program.id), current = surface;
        if (!(framed & (1u << surface))) setFrameUniforms(program), framed |= 1u << surface;

        const engine::MaterialPropertyBlock& block = item.renderer->propertyBlock();
        // Written before the block so that the block's own _Alpha overrides it, and again for each
        // draw because the reset below leaves an overridden one at 0.
        glUniform1f(loc(program, "_Alpha"), 1.0f);
        // The addresses of the names are kept for the reset after the draw, so the block must not
        // change in between.
        for (const auto& [name, v] : block.floats())
            glUniform1f(loc(program, name), v), m_SetFloats.push_back(&name);
        for (const auto& [name, v] : block.vectors())
            glUniform4f(loc(program, name), v.x, v.y, v.z, v.w), m_SetVectors.push_back(&name);
        for (const auto& [name, c] : block.colors())
            glUniform4f(loc(program, name), c.r, c.g, c.b, c.a), m_SetVectors.push_back(&name);
        glUniform1i(loc(program, "uMarkings"),
                    item.kind == MeshKind::Cloth && block.HasFloat("_BaulkX") ? 1 : 0);
        const engine::Color c = item.renderer->color;
        glUniform4f(loc(program, "uColor"), c.r, c.g, c.b, c.a);
        glUniformMatrix4fv(loc(program, "uModel"), 1, GL_FALSE, item.model.m);
        float normal[9];
        NormalMatrix(item.model, normal);
        glUniformMatrix3fv(loc(program, "uNormalMatrix"), 1, GL_FALSE, normal);
        const GpuMesh& mesh = m_Meshes[item.kind];
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);

        // Parameters are per renderer: the next draw with this program must not see them.
        for (const std::string* name : m_SetFloats)
            glUniform1f(loc(program, *name), 0.0f);
        for (const std::string* name : m_SetVectors)
            glUniform4f(loc(program, *name), 0, 0, 0, 0);
        m_SetFloats.clear();
        m_SetVectors.clear();
    };
    // Opaque items go first and fill the depth buffer. Transparent ones are then hidden by it but
    // don't write to it, so they don't cut each other out and blend in list order.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const MeshItem& item : m_Lists.opaque())
        draw(item);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5
    // = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const MeshItem& item : m_Lists.transparent())
        draw(item);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws into whichever framebuffer Submit left bound. One upload holds the vertices of all
// batches; a batch only marks where its range starts and which clips apply to it.
void GlRenderer::SubmitUi(int width, int height) {
    const std::vector<UiVertex>& vertices = m_Lists.uiVertices();
    const std::vector<UiBatch>& batches = m_Lists.uiBatches();
    if (vertices.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m_UiProgram);
    glUniform2f(glGetUniformLocation(m_UiProgram, "uScreen"), static_cast<float>(width),
                static_cast<float>(height));
    glUniform1i(glGetUniformLocation(m_UiProgram, "uAtlas"), 0);
    const GLint clipCount = glGetUniformLocation(m_UiProgram, "uClipCount");
    const GLint clipMap = glGetUniformLocation(m_UiProgram, "uClipMap");
    const GLint clipShift = glGetUniformLocation(m_UiProgram, "uClipShift");
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_AtlasTexture);
    glBindVertexArray(m_UiVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_UiVbo);
    // Handing over the whole array gives the buffer new storage, so the driver need not wait for
    // draws still reading the previous contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        const UiBatch& b = batches[i];
        // A batch ends where the next begins, and the last at the end of the array. Starts of 0, 6
        // and 6 with 18 vertices give 0 to 6, an empty range that is skipped, and 6 to 18.
        const std::size_t end = i + 1 < batches.size() ? batches[i + 1].first : vertices.size();
        if (end <= b.first) continue;
        // Sent even when it is 0, since the uniform would otherwise keep the previous batch's
        // count.
        glUniform1i(clipCount, b.turnedClips);
        for (int c = 0; c < b.turnedClips; ++c) {
            const engine::ScreenAffine& m = b.turned[c].toLocal;
            // The linear part of the map from screen to the clip's own space goes in one array;
            // its shift, with the clip's width and height, goes in the other.
            glUniform4f(clipMap + c, m.a, m.b, m.c, m.d);
            glUniform4f(clipShift + c, m.tx, m.ty, b.turned[c].w, b.turned[c].h);
        }
        // The scissor box is in window pixels counted from the bottom left. It is independent of
        // the turned clips above, so a batch can have both.
        if (b.clipped) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.x, b.y, b.w, b.h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(end - b.first));
    }
    // Scissoring also limits glClear and glBlitFramebuffer, so leaving it on would cut the next
    // frame's clear and resolve down to the last batch's box.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
}

} // namespace render
