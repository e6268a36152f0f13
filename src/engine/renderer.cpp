// Property block look-ups; the mesh renderer itself is plain data (renderer.h).
#include "engine/renderer.h"

namespace engine {

namespace {
template <typename T>
T Lookup(const std::map<std::string, T>& map, const std::string& name, T fallback) {
    // find() leaves the map as it was. Indexing with [] would insert a default entry for a missing
    // name, and HasFloat or isEmpty would then report a parameter nobody set.
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
} // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name, float fallback) const {
    return Lookup(m_Floats, name, fallback);
}

Vector4 MaterialPropertyBlock::GetVector(const std::string& name, Vector4 fallback) const {
    return Lookup(m_Vectors, name, fallback);
}

// Each type has its own map, so a float and a colour set under one name do not hide each other.
Color MaterialPropertyBlock::GetColor(const std::string& name, Color fallback) const {
    return Lookup(m_Colors, name, fallback);
}

void MaterialPropertyBlock::Clear() {
    m_Floats.clear();
    m_Vectors.clear();
    m_Colors.clear();
}

} // namespace engine
