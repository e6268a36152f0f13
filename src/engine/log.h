// The debug log: info, warning and error lines with fixed texts.
//
//   engine::Debug::Log("save");            // information
//   engine::Debug::LogError("cant be 0");  // misuse at run time: log and return
//   engine::Debug::LogWarning("audio source has no clip", *this);
//       // "audio source has no clip on 'CueBall' (AudioSource)": names the object at fault
//
// Lines go to stderr unless a capture is active; tests hold an engine::LogCapture to
// read exactly what was written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    bool operator==(const LogEntry&) const = default;
};

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Write(LogLevel level, std::string_view text);
// The same lines naming the component at fault: its object's name and its type, as
// "<text> on 'CueBall' (PhysicalBall)" ("<text> on no object (PhysicalBall)" before it
// is attached).
void LogWarning(std::string_view text, const Component& at);
void LogError(std::string_view text, const Component& at);
std::string AtComponent(std::string_view text, const Component& at);
// A type's name as written in code, without its namespaces: "PhysicalBall".
std::string ShortTypeName(const std::type_info& type);

using Sink = std::function<void(LogLevel, std::string_view)>;
// Adds a sink that sees every line; returns a token for RemoveSink.
int AddSink(Sink sink);
void RemoveSink(int token);
// Whether lines are echoed to stderr when a capture is active (off by default).
void SetEchoWhileCaptured(bool echo);
} // namespace Debug

// Collects every line written while it lives, and keeps them off stderr.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_Entries; }
    std::vector<std::string> Texts() const;
    // How many lines have exactly this text (at any level).
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { m_Entries.clear(); }

private:
    std::vector<LogEntry> m_Entries;
    int m_Token;
};

} // namespace engine
