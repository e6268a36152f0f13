// Flags: the one reader of "--flag value" and "--flag=value" command lines, shared by
// the program and the lab, with the strict number readers both use. It reads; the
// caller names the flags, checks their values and words its own errors.
//
//   engine::FlagReader flags(args);
//   while (flags.Next()) {
//       if (flags.Name() == "--frames") {
//           auto text = flags.Value();                 // nullopt: no value followed
//           auto n = text ? engine::ParseInteger<long>(*text, 1, 100) : std::nullopt;
//       } else if (flags.Name() == "--headless") {
//           if (flags.HasInlineValue()) ...            // "--headless=1" is an error
//       }
//   }
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FlagReader {
public:
    // Reads args from index `first` on (a command word before the flags is the caller's).
    explicit FlagReader(const std::vector<std::string>& args, std::size_t first = 0);

    // Steps to the next argument; false when there is none left.
    bool Next();
    // The argument as typed, for "unknown option '...'".
    const std::string& Argument() const { return m_Argument; }
    // The flag's name: "--seed" for both "--seed 7" and "--seed=7".
    const std::string& Name() const { return m_Name; }
    // True for "--flag=value": a flag that takes no value must refuse it.
    bool HasInlineValue() const { return m_Inline.has_value(); }
    // The flag's value: the text after '=', or else the next argument, which is then
    // used up. nullopt when neither is there.
    std::optional<std::string> Value();

private:
    const std::vector<std::string>& m_Args;
    std::size_t m_Index;
    bool m_Started = false;
    std::string m_Argument; // kept: Value() may step past it
    std::string m_Name;
    std::optional<std::string> m_Inline;
};

// The whole text as a decimal integer in [lo, hi]; nullopt for anything else
// (empty, a sign or trailing text the type cannot take, out of range).
template <typename T>
std::optional<T> ParseInteger(const std::string& text, T lo, T hi) {
    T value{};
    if (text.empty()) return std::nullopt;
    const char* last = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), last, value);
    if (ec != std::errc() || ptr != last || value < lo || value > hi) return std::nullopt;
    return value;
}

// The whole text as a finite float in [lo, hi]; "nan" and "inf" are refused.
std::optional<float> ParseFloat(const std::string& text, float lo, float hi);

} // namespace engine
