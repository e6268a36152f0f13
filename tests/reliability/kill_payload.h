// What the kill test saves: one record per sequence number whose every field is derived
// from that number, so a file that mixes two saves or lost its tail cannot pass as whole.
//
//   store.Save(killtest::kKey, killtest::PayloadFor(n));
//   std::optional<std::uint32_t> n = killtest::SeqOf(*store.Find(killtest::kKey)); // nullopt: torn
//
// Also the messages the child sends its parent through a pipe, one fixed-size record each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/save_store.h"

namespace killtest {

inline constexpr const char* kKey = "Progress";

// The list length and text length change with n, so consecutive files differ in size and
// a new file written over an old one in place leaves the old tail visible.
inline std::size_t ListLength(std::uint32_t n) {
    return (static_cast<std::size_t>(n) * 7919u) % 700u;
}
inline std::size_t TextLength(std::uint32_t n) {
    return (static_cast<std::size_t>(n) * 131u) % 300u;
}

inline platform::SaveValue PayloadFor(std::uint32_t n) {
    platform::SaveValue::List shots;
    const std::size_t length = ListLength(n);
    shots.reserve(length);
    for (std::size_t i = 0; i < length; ++i)
        shots.push_back(
            platform::SaveValue::Int(static_cast<std::int64_t>((n * 2654435761u + i * 40503u) % 1000003u)));
    std::string text(TextLength(n), 'a');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (n + i) % 26u);
    platform::SaveValue v;
    v.Set("Seq", static_cast<std::int32_t>(n));
    v.Set("Rating", static_cast<float>(n) * 0.25f);
    v.Set("Name", text);
    v.Set("Shots", platform::SaveValue::MakeList(std::move(shots)));
    return v;
}

// The sequence number of a whole payload; nullopt when any field disagrees with it.
inline std::optional<std::uint32_t> SeqOf(const platform::SaveValue& v) {
    const std::optional<std::int32_t> seq = v.Get<std::int32_t>("Seq");
    if (!seq || *seq < 0) return std::nullopt;
    const auto n = static_cast<std::uint32_t>(*seq);
    if (!(v == PayloadFor(n))) return std::nullopt;
    return n;
}

// Child → parent. Ready: the store is open. Begin: Save(n) is about to be called.
// Ack: Save(n) returned true. Refused: Save(n) returned false (a healthy disk never does).
enum class Msg : std::uint32_t { Ready = 1, Begin = 2, Ack = 3, Refused = 4 };
struct Message {
    Msg kind;
    std::uint32_t pad;
    std::uint64_t seq;
};
static_assert(sizeof(Message) == 16, "one pipe write per message must stay atomic and fixed-size");

} // namespace killtest
