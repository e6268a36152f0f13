// The flag reader: splits "--flag=value", hands out the next argument as a value.
#include "engine/flags.h"

namespace engine {

FlagReader::FlagReader(const std::vector<std::string>& args, std::size_t first)
    : m_Args(args), m_Index(first) {}

bool FlagReader::Next() {
    if (m_Started) ++m_Index;
    m_Started = true;
    if (m_Index >= m_Args.size()) return false;
    const std::string& a = m_Args[m_Index];
    m_Argument = a;
    m_Name = a;
    m_Inline.reset();
    // Only a long flag splits at '='; "-h=x" or a bare word stays whole.
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
        m_Name = a.substr(0, eq);
        m_Inline = a.substr(eq + 1);
    }
    return true;
}

std::optional<std::string> FlagReader::Value() {
    if (m_Inline) return m_Inline;
    if (m_Index + 1 >= m_Args.size()) return std::nullopt;
    return m_Args[++m_Index];
}

std::optional<float> ParseFloat(const std::string& text, float lo, float hi) {
    float value = 0.0f;
    if (text.empty()) return std::nullopt;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value) || value < lo || value > hi)
        return std::nullopt;
    return value;
}

} // namespace engine
