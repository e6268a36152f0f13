// SaveValue, the checks every backend shares, and the JSON file encoding.
//
// Floats are written as the shortest decimal that reads back to the same 32-bit float
// (0.1f is written 0.1, not 0.10000000149011612), checked at write time, so every finite
// float round-trips bit for bit. NaN and the infinities become texts (JSON has no such
// numbers). Integers stay JSON integers, so 3 (integer) and 3.0 (float) stay apart.
#include "platform/save_store.h"

#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace platform {
namespace {

// The envelope keeps the order format, version, values, which reads best in the file.
using Json = nlohmann::ordered_json;

// DecodeSaveDocument demands this exact text, so changing it makes every document written with the
// old one unreadable.
constexpr const char* kFormatTag = "larkspire-save";
// Encode writes these three texts and NonFiniteFromText matches them, so both directions must keep
// using the same constants.
constexpr const char* kNaNText = "NaN";
constexpr const char* kInfText = "Infinity";
constexpr const char* kNegInfText = "-Infinity";

// RFC 3629 UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. The JSON
// writer refuses exactly these, so checking first keeps it from ever failing mid-file.
bool IsUtf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        // Plain char may be signed, and a byte such as 0xE2 would then be negative and pass for
        // ASCII in the test below.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned lo = 0x80, hi = 0xBF; // allowed range of the first continuation byte
        // 0xC0 and 0xC1 could only start overlong forms, and 0x80 to 0xBF are continuation bytes
        // with no lead; both fall through to the final else.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            // E0 80 80 would be an overlong form, so after E0 the next byte starts at A0. ED A0 80
            // would be the surrogate U+D800, so after ED it stops at 9F.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            // F0 90 80 80 is U+10000, the first code point that needs four bytes, and F4 8F BF BF
            // is U+10FFFF, the last one there is.
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The last byte needed is s[i + extra]. For the two bytes E2 82, extra is 2 and n is 2, so
        // 0 + 2 >= 2 refuses them before the loop reads past the end.
        if (i + extra >= n) return false; // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (k == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return false;
        }
        i += extra + 1;
    }
    return true;
}

// Walks the value depth first and stops at the first problem, leaving its reason in why. Plain
// values count as a level too: an integer inside 32 nested lists sits at level 33 and is refused.
// Testing the depth before descending also bounds the recursion.
bool Check(const SaveValue& v, int depth, std::string& why) {
    if (depth > kMaxSaveDepth) {
        why = "records and lists are nested deeper than " + std::to_string(kMaxSaveDepth) + " levels";
        return false;
    }
    if (const std::string* s = v.AsString(); s && !IsUtf8(*s)) {
        why = "a text is not valid UTF-8";
        return false;
    }
    if (const SaveValue::Record* r = v.AsRecord()) {
        for (const auto& [name, field] : *r) {
            if (!IsUtf8(name)) {
                why = "a record field name is not valid UTF-8";
                return false;
            }
            if (!Check(field, depth + 1, why)) return false;
        }
    }
    if (const SaveValue::List* l = v.AsList()) {
        for (const SaveValue& item : *l)
            if (!Check(item, depth + 1, why)) return false;
    }
    return true;
}

// The double whose JSON text is shortest and still narrows back to exactly f.
double FloatToJsonNumber(float f) {
    char buf[64];
    // to_chars gives the shortest text that reads back as the same float: "0.1" for 0.1f. Reading
    // it as a double gives the double nearest 0.1, which the JSON writer prints as 0.1 again.
    const auto written = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0.0;
    const auto read = std::from_chars(buf, written.ptr, d);
    // Rounding the decimal to double and then to float can, in rare cases, land on a neighbour of
    // f, hence the test. Comparing bits rather than values also keeps -0 apart from 0.
    if (written.ec == std::errc() && read.ec == std::errc() &&
        std::bit_cast<std::uint32_t>(static_cast<float>(d)) == std::bit_cast<std::uint32_t>(f))
        return d;
    return static_cast<double>(f); // exact widening: always narrows back to f
}

// Recurses once per level with no depth test of its own, so values should have passed
// CheckEncodable first, as Put sees to.
Json Encode(const SaveValue& v) {
    switch (v.GetKind()) {
    case SaveValue::Kind::Null:
        return Json(nullptr);
    case SaveValue::Kind::Bool:
        return Json(*v.AsBool());
    case SaveValue::Kind::Int:
        return Json(*v.AsInt());
    case SaveValue::Kind::Float: {
        const float f = *v.AsFloat();
        if (std::isnan(f)) return Json(kNaNText);
        if (std::isinf(f)) return Json(f > 0 ? kInfText : kNegInfText);
        // Handing over a double keeps the number a JSON float: 3.0f is written as 3.0, which
        // Decode turns back into a Float and not an Int.
        return Json(FloatToJsonNumber(f));
    }
    case SaveValue::Kind::String:
        return Json(*v.AsString());
    case SaveValue::Kind::Record: {
        Json o = Json::object();
        for (const auto& [name, field] : *v.AsRecord())
            o[name] = Encode(field);
        return o;
    }
    case SaveValue::Kind::List: {
        Json a = Json::array();
        for (const SaveValue& item : *v.AsList())
            a.push_back(Encode(item));
        return a;
    }
    }
    return Json(nullptr);
}

// The reverse of Encode. out is assigned only on success; on failure why holds the reason, and a
// container with one bad element is refused whole.
bool Decode(const Json& j, int depth, SaveValue& out, std::string& why) {
    if (depth > kMaxSaveDepth) {
        why = "values are nested deeper than " + std::to_string(kMaxSaveDepth) + " levels";
        return false;
    }
    switch (j.type()) {
    case Json::value_t::null:
        out = SaveValue();
        return true;
    case Json::value_t::boolean:
        out = SaveValue::Bool(j.get<bool>());
        return true;
    case Json::value_t::number_integer:
        out = SaveValue::Int(j.get<std::int64_t>());
        return true;
    // The parser reports non-negative whole numbers as unsigned, so a plain 3 arrives here and
    // only negatives take the case above. 9223372036854775807 still fits an int64; one more is
    // refused.
    case Json::value_t::number_unsigned: {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            why = "a whole number is too large";
            return false;
        }
        out = SaveValue::Int(static_cast<std::int64_t>(u));
        return true;
    }
    case Json::value_t::number_float: {
        // A number can be a fine double and still not fit: 1e39 narrows to infinity. Encode writes
        // infinities as texts, so a non-finite result here did not come from it.
        const float f = static_cast<float>(j.get<double>());
        if (!std::isfinite(f)) {
            why = "a number is beyond the range of a float";
            return false;
        }
        out = SaveValue::Float(f);
        return true;
    }
    // "NaN" and the infinity texts stay texts here, as nothing in the JSON tells them from
    // ordinary strings. FromSave<float> converts them once a float is asked for.
    case Json::value_t::string:
        out = SaveValue::String(j.get<std::string>());
        return true;
    case Json::value_t::object: {
        SaveValue::Record r;
        for (const auto& [name, field] : j.items()) {
            SaveValue v;
            if (!Decode(field, depth + 1, v, why)) return false;
            r.insert_or_assign(name, std::move(v));
        }
        out = SaveValue::MakeRecord(std::move(r));
        return true;
    }
    case Json::value_t::array: {
        SaveValue::List l;
        l.reserve(j.size());
        for (const Json& item : j) {
            SaveValue v;
            if (!Decode(item, depth + 1, v, why)) return false;
            l.push_back(std::move(v));
        }
        out = SaveValue::MakeList(std::move(l));
        return true;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    why = "a value has a type the save format does not use";
    return false;
}

// The deepest bracket nesting in `text`, counted outside strings, or more than `limit`
// as soon as it is passed. The parser builds every level before it can be refused: a
// 16 MiB file of '[' took 1.2 GB and seconds to reject, so depth is checked first.
int NestingDepth(std::string_view text, int limit) {
    // Only counts brackets and leaves matching them to the parser: [[{}]] gives 3, and {"a":"[["}
    // gives 1 because the brackets in the string are skipped.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            // The flag covers exactly one character, so an escaped quote does not end the string,
            // while the quote after an escaped backslash does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            // Stray closers can take the count below zero and make later nesting look shallower,
            // but the parser gives up at the first unmatched bracket anyway.
            --depth;
        }
    }
    return deepest;
}

// The writer must never throw; CheckEncodable has already refused what dump() would.
std::string Dump(const Json& j) {
    try {
        // The strict handler throws on invalid UTF-8 instead of replacing bytes, so a text is
        // never altered silently.
        return j.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

const SaveValue* SaveValue::Field(std::string_view name) const {
    const Record* r = AsRecord();
    if (!r) return nullptr;
    // Record compares with std::less<>, so a string_view is looked up without building a
    // std::string. The result points into the record and lasts only as long as that entry.
    auto it = r->find(name);
    return it == r->end() ? nullptr : &it->second;
}

bool SaveValue::operator==(const SaveValue& other) const {
    // Once the kinds match, the pointers taken from other below cannot be null. It also means
    // integer 3 and float 3.0 are different values.
    if (GetKind() != other.GetKind()) return false;
    // By bits a NaN equals an identical NaN, so saving it again counts as unchanged; with a float
    // comparison it would look new every time.
    if (const float* f = AsFloat())
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(*other.AsFloat());
    if (const Record* r = AsRecord()) return *r == *other.AsRecord();
    if (const List* l = AsList()) return *l == *other.AsList();
    return m_Value == other.m_Value;
}

const char* KindName(SaveValue::Kind kind) {
    switch (kind) {
    case SaveValue::Kind::Null:
        return "null";
    case SaveValue::Kind::Bool:
        return "bool";
    case SaveValue::Kind::Int:
        return "integer";
    case SaveValue::Kind::Float:
        return "float";
    case SaveValue::Kind::String:
        return "text";
    case SaveValue::Kind::Record:
        return "record";
    case SaveValue::Kind::List:
        return "list";
    }
    return "?";
}

// The match is exact, case included: "nan" or "inf" gives nullopt, and loading such a text as a
// float fails as a wrong type.
std::optional<float> NonFiniteFromText(std::string_view text) {
    if (text == kNaNText) return std::numeric_limits<float>::quiet_NaN();
    if (text == kInfText) return std::numeric_limits<float>::infinity();
    if (text == kNegInfText) return -std::numeric_limits<float>::infinity();
    return std::nullopt;
}

// The gate in front of every backend's Write. A refused key or value returns before Write, so
// whatever was stored under that key stays as it was.
bool SaveStore::Put(std::string_view key, SaveValue value) {
    if (key.empty()) {
        engine::Debug::LogError("save store: Save needs a key, not an empty text");
        return false;
    }
    // Keys become object names in the document, so they need the same UTF-8 check as texts; one
    // bad key would make the writer refuse the whole document.
    if (!IsUtf8(key)) {
        engine::Debug::LogError("save store: Save needs a key in UTF-8");
        return false;
    }
    std::string why;
    if (!CheckEncodable(value, why)) {
        engine::Debug::LogError("save store: cannot save \"" + std::string(key) + "\": " + why);
        return false;
    }
    return Write(key, std::move(value));
}

void SaveStore::LogMissing(std::string_view key) {
    engine::Debug::LogError("save store: Load of \"" + std::string(key) + "\", which is not saved");
}

void SaveStore::LogWrongType(std::string_view key, const SaveValue& v) {
    engine::Debug::LogError("save store: \"" + std::string(key) + "\" holds a " + KindName(v.GetKind()) +
                            ", which does not convert to the type asked for");
}

// Counting starts at 1, as it does for each key in DecodeSaveDocument, so a depth accepted here is
// also accepted on reading back.
bool CheckEncodable(const SaveValue& value, std::string& why) {
    return Check(value, 1, why);
}

std::string EncodeSaveDocument(const SaveValue::Record& values) {
    Json doc = Json::object();
    doc["format"] = kFormatTag;
    doc["version"] = kSaveFormatVersion;
    // The reference v stays valid only because nothing is added to doc after it: an ordered_json
    // object keeps its members in a vector, which may move them when it grows.
    Json& v = doc["values"] = Json::object();
    for (const auto& [key, value] : values)
        v[key] = Encode(value);
    return Dump(doc);
}

DecodedSave DecodeSaveDocument(std::string_view text) {
    DecodedSave out;
    // Clears the values decoded so far, so a failed result never carries part of a document.
    auto fail = [&out](std::string reason) {
        out.ok = false;
        out.reason = std::move(reason);
        out.values.clear();
        return out;
    };
    // The envelope adds two levels (the document and "values"). Twice the limit leaves the
    // precise, per-key reason to Decode for values that are only somewhat too deep.
    const int depthLimit = 2 * kMaxSaveDepth + 2;
    // The limit works out at 66. The deepest list that CheckEncodable passes, at level 32, lies at
    // bracket depth 34 with the envelope, well inside it.
    if (NestingDepth(text, depthLimit) > depthLimit)
        return fail("values are nested deeper than " + std::to_string(kMaxSaveDepth) + " levels");
    try {
        // No exceptions from the parser: a bad text gives a "discarded" value.
        const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
        if (doc.is_discarded()) return fail("not valid JSON");
        if (!doc.is_object()) return fail("not a save document");
        auto format = doc.find("format");
        // The order matters: the iterator is tested before it is used, and the type before get,
        // which throws on a value that is not a string.
        if (format == doc.end() || !format->is_string() || format->get<std::string>() != kFormatTag)
            return fail("not a save document (format is not \"larkspire-save\")");
        auto version = doc.find("version");
        // is_number_integer also holds for unsigned numbers, which is how the parser reports 1. A
        // version written 1.0 is a float and is refused, as is 0.
        if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
            return fail("the version is missing or not a whole number from 1");
        // Every version from 1 up to the current one goes on to the same decoding below, so
        // raising kSaveFormatVersion means this code must still read the earlier layouts.
        if (version->get<std::int64_t>() > kSaveFormatVersion)
            return fail("version " + std::to_string(version->get<std::int64_t>()) +
                        " is newer than this game reads (" + std::to_string(kSaveFormatVersion) + ")");
        auto values = doc.find("values");
        if (values == doc.end() || !values->is_object())
            return fail("\"values\" is missing or not an object");
        std::string why;
        // One value that cannot be decoded fails the whole document, with its key in the reason. A
        // value that decodes but has the wrong type passes here and is left to CheckValues.
        for (const auto& [key, field] : values->items()) {
            SaveValue v;
            if (key.empty()) return fail("a key is empty");
            if (!Decode(field, 1, v, why)) return fail(why + " (key \"" + key + "\")");
            out.values.insert_or_assign(key, std::move(v));
        }
    } catch (const std::exception&) {
        // Syntax errors do not throw here, so this takes the other library exceptions, a failed
        // allocation among them.
        return fail("not valid JSON");
    }
    out.ok = true;
    return out;
}

// Runs the real encoder and decoder on a document with the single key "v", so a NaN float comes
// back as the text "NaN".
SaveValue RoundTripThroughEncoding(const SaveValue& value) {
    SaveValue::Record one;
    one.emplace("v", value);
    DecodedSave back = DecodeSaveDocument(EncodeSaveDocument(one));
    assert(back.ok && back.values.size() == 1 && "check the value with CheckEncodable before the trip");
    // Where asserts are compiled out, a failed trip gives a null value.
    if (!back.ok || back.values.size() != 1) return SaveValue();
    return std::move(back.values.begin()->second);
}

// ---- Stores that write one document ----------------------------------------------------

const SaveValue* DocumentSaveStore::Find(std::string_view key) const {
    auto it = m_Values.find(key);
    return it == m_Values.end() ? nullptr : &it->second;
}

bool DocumentSaveStore::Write(std::string_view key, SaveValue value) {
    // The unchanged test below also needs nothing pending. If saving true fails on a full disk,
    // memory already holds true; saving true again must retry the write and not report success.
    auto it = m_Values.find(key);
    if (it != m_Values.end()) {
        // Settings are saved at every pause whether they changed or not; skip the write.
        if (it->second == value && !m_Pending) return true;
        it->second = std::move(value);
    } else {
        m_Values.emplace(std::string(key), std::move(value));
    }
    // Set before Flush, which returns true at once when nothing is pending. If the write fails the
    // flag stays up and the new value stays in memory.
    m_Pending = true;
    return Flush();
}

// Goes over the values once, changing only memory on the way, and writes the result in a single
// Flush at the end.
void DocumentSaveStore::CheckValues(const ValueChecker& check) {
    bool damaged = false;
    std::optional<SaveValue::Record> backup;
    bool backupRead = false;
    for (auto it = m_Values.begin(); it != m_Values.end();) {
        const std::string& key = it->first;
        // The checker may alter what it is given, so it gets a copy; only a Repaired result is put
        // back into the map.
        SaveValue value = it->second;
        const ValueCheck found = check(key, value);
        if (found.fit == ValueCheck::Fit::Fits) {
            ++it;
            continue;
        }
        // 1. and 2.: the log names the key; the document is kept before anything changes.
        engine::Debug::LogWarning("save store: \"" + key + "\" is damaged (" + found.problem + ")");
        if (!damaged) {
            damaged = true;
            KeepDamagedCopy();
        }
        // 3. What can be kept is kept.
        if (found.fit == ValueCheck::Fit::Repaired) {
            engine::Debug::LogWarning("save store: kept the undamaged part of \"" + key + "\"");
            it->second = std::move(value);
            ++it;
            continue;
        }
        // The backup is read only when a value turns out unfit, and at most once. The separate
        // flag is needed because an empty backup can also mean it was read and held nothing
        // usable.
        if (!backupRead) {
            backup = ReadBackupValues();
            backupRead = true;
        }
        if (backup) {
            if (auto b = backup->find(key); b != backup->end()) {
                SaveValue old = b->second;
                // Only an outright fit is taken from the backup; a backup value that would itself
                // need repair is passed over and the key is dropped.
                if (check(key, old).fit == ValueCheck::Fit::Fits) {
                    engine::Debug::LogWarning("save store: took \"" + key + "\" from the backup");
                    it->second = std::move(old);
                    ++it;
                    continue;
                }
            }
        }
        engine::Debug::LogWarning("save store: dropped \"" + key + "\"; the game uses its default");
        // key refers into this map node, so it must not be used after the erase; the log line
        // comes first for that reason.
        it = m_Values.erase(it);
    }
    if (!damaged) return;
    // 4. A start after this one finds a sound document; the backup stays as it was.
    m_KeepBackup = true;
    m_Pending = true;
    // If this write fails, the repaired values stay pending for the next Save or Flush.
    Flush();
}

bool DocumentSaveStore::Flush() {
    if (!m_Pending) return true;
    // The flag falls only after the document is written, so a failed write is tried again by the
    // next call.
    if (!WriteDocument()) return false;
    m_Pending = false;
    return true;
}

} // namespace platform
