// What the render backend draws for a 3D object: a mesh renderer and its shader
// parameters.
//
//   auto* stick = cue->AddComponent<engine::MeshRenderer>();
//   stick->mesh = "cue";                        // which mesh the backend draws
//   engine::MaterialPropertyBlock block;
//   block.SetFloat("_Alpha", 0.8f);
//   stick->SetPropertyBlock(block);              // copied: later edits of `block` do nothing
//
// A renderer is drawn while it is enabled and its object is active in the hierarchy
// (isVisible). Parameter names are the shader's uniform names; the backend reads
// them by name each frame, so a parameter the shader lacks is simply unused.
#pragma once

#include <map>
#include <string>

#include "engine/object.h"

namespace engine {

// Linear RGBA, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Four floats for a vec4 shader parameter.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
    constexpr bool operator==(const Vector4&) const = default;
};

// Named shader parameters that override the material's values for one renderer.
class MaterialPropertyBlock {
public:
    void SetFloat(const std::string& name, float value) { m_Floats[name] = value; }
    void SetVector(const std::string& name, Vector4 value) { m_Vectors[name] = value; }
    void SetColor(const std::string& name, Color value) { m_Colors[name] = value; }

    // The value set under `name`, or `fallback` when none was.
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    Vector4 GetVector(const std::string& name, Vector4 fallback = {}) const;
    Color GetColor(const std::string& name, Color fallback = {}) const;
    bool HasFloat(const std::string& name) const { return m_Floats.count(name) != 0; }
    bool HasVector(const std::string& name) const { return m_Vectors.count(name) != 0; }
    bool HasColor(const std::string& name) const { return m_Colors.count(name) != 0; }

    bool isEmpty() const { return m_Floats.empty() && m_Vectors.empty() && m_Colors.empty(); }
    void Clear();

    // For the backend: every parameter, sorted by name.
    const std::map<std::string, float>& floats() const { return m_Floats; }
    const std::map<std::string, Vector4>& vectors() const { return m_Vectors; }
    const std::map<std::string, Color>& colors() const { return m_Colors; }

    bool operator==(const MaterialPropertyBlock&) const = default;

private:
    std::map<std::string, float> m_Floats;
    std::map<std::string, Vector4> m_Vectors;
    std::map<std::string, Color> m_Colors;
};

// Draws one mesh with one material at its object's transform.
class MeshRenderer : public Cloneable<MeshRenderer> {
public:
    std::string mesh;     // the backend's mesh id, e.g. "ball", "cue", "table"
    std::string material; // the backend's material/shader id; empty = its default
    Color color;          // base colour, multiplied with the material's

    // Copies the block in; the renderer keeps its own copy.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
    // Copies the renderer's parameters into `out` (empty when none were set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_Block; }
    bool HasPropertyBlock() const { return !m_Block.isEmpty(); }
    const MaterialPropertyBlock& propertyBlock() const { return m_Block; }

    // Whether the backend draws it this frame.
    bool isVisible() const { return isActiveAndEnabled(); }

private:
    MaterialPropertyBlock m_Block;
};

} // namespace engine
