// Debug log sinks. Single-threaded like the rest of the engine.
#include "engine/log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__GNUC__) || defined(__clang__)
#include <cxxabi.h>
#endif

#include "engine/object.h"

namespace engine {
namespace {
struct SinkEntry {
    int token;
    Debug::Sink sink;
};
// A function-local static is built on first use, so a sink can be added even from another file's
// static initialiser.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
int g_NextToken = 1;
// A count rather than a flag, so captures can nest: when an inner one ends, 2 drops to 1 and
// stderr stays quiet until the outer one ends too.
int g_Captures = 0;
bool g_EchoWhileCaptured = false;

const char* Prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info] ";
    case LogLevel::Warning:
        return "[warning] ";
    case LogLevel::Error:
        return "[error] ";
    }
    return "";
}
} // namespace

namespace Debug {
void Write(LogLevel level, std::string_view text) {
    if (g_Captures == 0 || g_EchoWhileCaptured) {
        // A string_view need not end in a null character, so its length is passed through %.*s,
        // which takes an int.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself while it runs; iterate over a copy.
    auto sinks = Sinks();
    for (auto& s : sinks)
        s.sink(level, text);
}
void Log(std::string_view text) {
    Write(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

std::string ShortTypeName(const std::type_info& type) {
    std::string name = type.name();
#if defined(__GNUC__) || defined(__clang__)
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter; when it
    // fails, the raw name stays.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                 std::free);
    if (status == 0 && plain) name = plain.get();
#endif
    // The namespaces go; a template's arguments stay as they are.
    const std::size_t args = name.find('<');
    // The search runs backwards from the '<', so "engine::Box<engine::Item>" becomes
    // "Box<engine::Item>". With no '<', args is npos and the whole name is searched.
    const std::size_t scope = name.rfind("::", args);
    if (scope != std::string::npos) name.erase(0, scope + 2);
    return name;
}

std::string AtComponent(std::string_view text, const Component& at) {
    std::string line(text);
    if (const GameObject* o = at.objectOrNull())
        line += " on '" + o->name() + "'";
    else
        line += " on no object";
    line += " (" + ShortTypeName(typeid(at)) + ")";
    return line;
}

void LogWarning(std::string_view text, const Component& at) {
    Write(LogLevel::Warning, AtComponent(text, at));
}
void LogError(std::string_view text, const Component& at) {
    Write(LogLevel::Error, AtComponent(text, at));
}

int AddSink(Sink sink) {
    // Tokens count up and are not handed out again, so a stale one cannot remove a later sink.
    int token = g_NextToken++;
    Sinks().push_back({token, std::move(sink)});
    return token;
}
void RemoveSink(int token) {
    auto& sinks = Sinks();
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->token == token) {
            // Erasing invalidates the iterator, so the loop must end here; an unknown token
            // changes nothing.
            sinks.erase(it);
            return;
        }
    }
}
void SetEchoWhileCaptured(bool echo) {
    g_EchoWhileCaptured = echo;
}
} // namespace Debug

LogCapture::LogCapture() {
    ++g_Captures;
    // The sink holds this, so the capture must keep its address while registered; the deleted copy
    // operations see to that. The text is copied because the view may not outlive the call.
    m_Token = Debug::AddSink([this](LogLevel level, std::string_view text) {
        m_Entries.push_back({level, std::string(text)});
    });
}
LogCapture::~LogCapture() {
    Debug::RemoveSink(m_Token);
    --g_Captures;
}
std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    out.reserve(m_Entries.size());
    for (auto& e : m_Entries)
        out.push_back(e.text);
    return out;
}
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& e : m_Entries)
        n += e.text == text ? 1 : 0;
    return n;
}

} // namespace engine
