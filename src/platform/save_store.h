// The save store: the persistent map from string keys to typed values in which the game
// keeps the player's choices, best scores and rating history.
//
//   platform::DesktopSaveStore store(platform::ResolveDataFolder(options.saveDir));
//   store.Save("Mute", true);                      // false: not durable (reason logged)
//   if (store.KeyExists("Mute")) mute = store.Load<bool>("Mute").value_or(mute);
//   store.Save("CameraSave", cameraSave);          // a record type, see below
//   store.Save("RatingData", ratings);             // std::vector of records
//
// What can be stored (anything else fails to compile with the fix in the message):
//   bool; float (32-bit, bit-exact round trip, -0 and denormals included); integers of at
//   most 32 bits and enumerations (as their integer value, no name); std::string; SaveValue;
//   std::vector of any of these; and record types that declare, in their own namespace:
//     platform::SaveValue ToSaveValue(const CameraSave& c);
//     bool FromSaveValue(const platform::SaveValue& v, CameraSave& out);  // false: does not fit
//   Non-finite floats have no JSON number, so they are kept as the texts "NaN", "Infinity"
//   and "-Infinity"; Load<float> reads those texts back (a NaN's payload is not kept).
//
// Load<T> of a missing key or of a value that does not convert to T returns std::nullopt
// and logs a fixed text; nothing throws. Saves are synchronous: when Save returns true the
// value is durable (on disk for the desktop store). When it returns false the value is still
// held for this session and the next Save or Flush() tries again. Main thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace platform {

// A stored value: null, bool, integer, 32-bit float, text, record (name → value) or list.
class SaveValue {
public:
    using Record = std::map<std::string, SaveValue, std::less<>>;
    using List = std::vector<SaveValue>;
    enum class Kind { Null, Bool, Int, Float, String, Record, List };

    SaveValue() = default; // null
    static SaveValue Bool(bool b) { return SaveValue(Storage(std::in_place_index<1>, b)); }
    static SaveValue Int(std::int64_t i) { return SaveValue(Storage(std::in_place_index<2>, i)); }
    static SaveValue Float(float f) { return SaveValue(Storage(std::in_place_index<3>, f)); }
    static SaveValue String(std::string s) {
        return SaveValue(Storage(std::in_place_index<4>, std::move(s)));
    }
    static SaveValue MakeRecord(Record r = {}) {
        return SaveValue(Storage(std::in_place_index<5>, std::move(r)));
    }
    static SaveValue MakeList(List l = {}) {
        return SaveValue(Storage(std::in_place_index<6>, std::move(l)));
    }

    Kind GetKind() const { return static_cast<Kind>(m_Value.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    // The held value when it is of that kind, else nullptr.
    const bool* AsBool() const { return std::get_if<1>(&m_Value); }
    const std::int64_t* AsInt() const { return std::get_if<2>(&m_Value); }
    const float* AsFloat() const { return std::get_if<3>(&m_Value); }
    const std::string* AsString() const { return std::get_if<4>(&m_Value); }
    const Record* AsRecord() const { return std::get_if<5>(&m_Value); }
    Record* AsRecord() { return std::get_if<5>(&m_Value); }
    const List* AsList() const { return std::get_if<6>(&m_Value); }
    List* AsList() { return std::get_if<6>(&m_Value); }

    // Record helpers for ToSaveValue/FromSaveValue. Set turns a non-record into a record.
    template <typename T>
    void Set(std::string_view name, const T& value);
    const SaveValue* Field(std::string_view name) const;
    // The field converted to T; nullopt when missing or of another type.
    template <typename T>
    std::optional<T> Get(std::string_view name) const;

    // Equal kinds and contents; floats compare by their bits, so -0 differs from 0.
    bool operator==(const SaveValue& other) const;

private:
    using Storage = std::variant<std::monostate, bool, std::int64_t, float, std::string, Record, List>;
    explicit SaveValue(Storage v) : m_Value(std::move(v)) {}
    Storage m_Value;
};

// "null", "bool", "integer", "float", "text", "record" or "list", for messages.
const char* KindName(SaveValue::Kind kind);

// Reads a non-finite float back from its text form ("NaN", "Infinity", "-Infinity").
std::optional<float> NonFiniteFromText(std::string_view text);

template <typename T>
concept SaveRecordType = requires(const T& t, const SaveValue& v, T& out) {
    { ToSaveValue(t) } -> std::same_as<SaveValue>;
    { FromSaveValue(v, out) } -> std::same_as<bool>;
};

namespace save_detail {
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T>
inline constexpr bool kAlwaysFalse = false;
} // namespace save_detail

// A value of a storable type as a SaveValue.
template <typename T>
SaveValue ToSave(const T& value) {
    if constexpr (std::is_same_v<T, SaveValue>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        return SaveValue::Bool(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return SaveValue::Float(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(save_detail::kAlwaysFalse<T>, "the game's floats are 32-bit: save a float");
    } else if constexpr (std::is_enum_v<T>) {
        static_assert(sizeof(std::underlying_type_t<T>) <= 4, "enumerations are saved as 32-bit integers");
        return SaveValue::Int(static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value)));
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 4, "save 64-bit numbers as a string or two 32-bit halves");
        return SaveValue::Int(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return SaveValue::String(std::string(std::string_view(value)));
    } else if constexpr (save_detail::IsVector<T>::value) {
        SaveValue::List list;
        list.reserve(value.size());
        for (const auto& item : value)
            list.push_back(ToSave<typename T::value_type>(item));
        return SaveValue::MakeList(std::move(list));
    } else if constexpr (SaveRecordType<T>) {
        return ToSaveValue(value);
    } else {
        static_assert(
            save_detail::kAlwaysFalse<T>,
            "declare ToSaveValue(const T&) and FromSaveValue(const SaveValue&, T&) beside the type");
    }
}

// A SaveValue read as T; nullopt when it does not fit (another kind, out of range).
// Integers that a float holds exactly also read as floats.
template <typename T>
std::optional<T> FromSave(const SaveValue& v) {
    if constexpr (std::is_same_v<T, SaveValue>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const bool* b = v.AsBool()) return *b;
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, float>) {
        if (const float* f = v.AsFloat()) return *f;
        if (const std::int64_t* i = v.AsInt()) {
            const float f = static_cast<float>(*i);
            // Only when exact: 2^24 + 1 must not quietly become 2^24.
            if (f > -9.2e18f && f < 9.2e18f && static_cast<std::int64_t>(f) == *i) return f;
            return std::nullopt;
        }
        if (const std::string* s = v.AsString()) return NonFiniteFromText(*s);
        return std::nullopt;
    } else if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && !std::is_same_v<T, bool>)) {
        using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;
        static_assert(sizeof(U) <= 4, "saved integers and enumerations are at most 32-bit");
        const std::int64_t* i = v.AsInt();
        if (!i) return std::nullopt;
        if (*i < static_cast<std::int64_t>(std::numeric_limits<U>::min()) ||
            *i > static_cast<std::int64_t>(std::numeric_limits<U>::max()))
            return std::nullopt;
        return static_cast<T>(static_cast<U>(*i));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const std::string* s = v.AsString()) return *s;
        return std::nullopt;
    } else if constexpr (save_detail::IsVector<T>::value) {
        const SaveValue::List* list = v.AsList();
        if (!list) return std::nullopt;
        T out;
        out.reserve(list->size());
        for (const SaveValue& item : *list) {
            auto converted = FromSave<typename T::value_type>(item);
            if (!converted) return std::nullopt;
            out.push_back(std::move(*converted));
        }
        return out;
    } else if constexpr (SaveRecordType<T>) {
        static_assert(std::is_default_constructible_v<T>, "a saved record type needs a default constructor");
        T out{};
        if (!FromSaveValue(v, out)) return std::nullopt;
        return out;
    } else {
        static_assert(
            save_detail::kAlwaysFalse<T>,
            "declare ToSaveValue(const T&) and FromSaveValue(const SaveValue&, T&) beside the type");
    }
}

template <typename T>
void SaveValue::Set(std::string_view name, const T& value) {
    if (!AsRecord()) *this = MakeRecord();
    Record& r = *AsRecord();
    SaveValue converted = ToSave<T>(value);
    if (auto it = r.find(name); it != r.end())
        it->second = std::move(converted);
    else
        r.emplace(std::string(name), std::move(converted));
}

template <typename T>
std::optional<T> SaveValue::Get(std::string_view name) const {
    const SaveValue* f = Field(name);
    if (!f) return std::nullopt;
    return FromSave<T>(*f);
}

// What a check of one stored value found (see SaveStore::CheckValues).
struct ValueCheck {
    enum class Fit {
        Fits,     // the value is what the game expects
        Repaired, // the checker kept the good part in place (a list without its damaged entries)
        Unfit,    // nothing of it is usable
    };
    Fit fit = Fit::Fits;
    std::string problem; // for the log when not Fits, e.g. "entry 3 of 6: GoodPercentage is text"
};
// Checks the value of one key; may repair it in place (then says Repaired). Keys it does
// not know are Fits.
using ValueChecker = std::function<ValueCheck(std::string_view key, SaveValue& value)>;

// The store. Backends: DesktopSaveStore (a JSON file), WebSaveStore (the browser's
// storage), MemorySaveStore (tests).
class SaveStore {
public:
    virtual ~SaveStore() = default;

    // Creates or overwrites. True when the value is durable; false when the key is empty,
    // the value cannot be encoded (text that is not UTF-8, nesting deeper than
    // kMaxSaveDepth) or the backend could not make it durable. Each failure is logged.
    template <typename T>
    bool Save(std::string_view key, const T& value) {
        return Put(key, ToSave(value));
    }
    bool Save(std::string_view key, const char* text) {
        return Put(key, SaveValue::String(text ? text : ""));
    }
    bool Put(std::string_view key, SaveValue value);

    bool KeyExists(std::string_view key) const { return Find(key) != nullptr; }

    // nullopt and a logged error when the key is missing or its value does not convert to T.
    template <typename T>
    std::optional<T> Load(std::string_view key) const {
        const SaveValue* v = Find(key);
        if (!v) {
            LogMissing(key);
            return std::nullopt;
        }
        std::optional<T> out = FromSave<T>(*v);
        if (!out) LogWrongType(key, *v);
        return out;
    }
    // The fallback when the key is missing (silently: absence is normal) or its value does
    // not convert to T (logged).
    template <typename T>
    T Load(std::string_view key, T fallback) const {
        const SaveValue* v = Find(key);
        if (!v) return fallback;
        std::optional<T> out = FromSave<T>(*v);
        if (!out) {
            LogWrongType(key, *v);
            return fallback;
        }
        return std::move(*out);
    }

    // The stored value itself, or nullptr; valid until the next Save.
    virtual const SaveValue* Find(std::string_view key) const = 0;

    // Makes every value saved so far durable (retrying a write that failed). True when
    // nothing is pending.
    virtual bool Flush() = 0;

    // Checks every stored value against what the game expects of its key, before the game
    // saves anything (see DocumentSaveStore::CheckValues). The base store checks nothing.
    virtual void CheckValues(const ValueChecker& check) { (void)check; }

    // What the player must be told, so nobody plays on believing their progress is kept.
    // Read-only: this session writes nothing at all, for the whole session.
    enum class OffCause {
        None,      // saving is on
        OtherGame, // another game holds the save folder
        System,    // the system refused (a read-only folder, no free inodes): see ReadOnlyReason
    };
    bool ReadOnly() const { return m_OffCause != OffCause::None; }
    OffCause ReadOnlyCause() const { return m_OffCause; }
    // The system's own words, e.g. "Read-only file system"; empty while saving is on.
    const std::string& ReadOnlyReason() const { return m_OffReason; }
    // Why the latest write failed (a full disk: "No space left on device"); empty once a
    // write goes through again. Values stay in memory and the next Save retries.
    const std::string& WriteFailure() const { return m_WriteFailure; }

protected:
    OffCause m_OffCause = OffCause::None;
    std::string m_OffReason;
    std::string m_WriteFailure;

    // Called by Put after the key and value were checked.
    virtual bool Write(std::string_view key, SaveValue value) = 0;

private:
    static void LogMissing(std::string_view key);
    static void LogWrongType(std::string_view key, const SaveValue& v);
};

// A store that holds every value in memory and writes them all as one document (a
// file, a browser's storage): a Save of an unchanged value writes nothing, any other
// Save writes the whole document before it returns, and a refused write keeps the values
// pending for the next Save or Flush. Backends say only how the document is written.
class DocumentSaveStore : public SaveStore {
public:
    const SaveValue* Find(std::string_view key) const override;
    // Writes pending values; true when nothing is left pending.
    bool Flush() override;

    // Damage that decoding cannot see (a value of the wrong type, a damaged entry in a
    // list) costs only what is damaged, and never the backup:
    //   1. each value the checker does not pass is logged by key;
    //   2. the document as it was read is kept aside as damaged, before anything is written;
    //   3. a repaired value keeps its good part; an unfit one is taken from the backup
    //      when the backup's value for that key fits, else dropped (the game's default);
    //   4. the repaired document is written at once, and for the rest of the session no
    //      write replaces the backup (it may hold what the damaged document lost).
    void CheckValues(const ValueChecker& check) override;
    // True once CheckValues found damage: this session's writes leave the backup alone.
    bool KeepsBackup() const { return m_KeepBackup; }

protected:
    bool Write(std::string_view key, SaveValue value) override;
    // Writes m_Values as one document; false (logged by the backend) leaves them pending.
    // While m_KeepBackup is set the previous document does not become the backup.
    virtual bool WriteDocument() = 0;
    // The backup's values, when it holds a readable document other than the one loaded.
    virtual std::optional<SaveValue::Record> ReadBackupValues() { return std::nullopt; }
    // Keeps the document as it was read under a damaged name; false (logged) when it could not.
    virtual bool KeepDamagedCopy() { return true; }

    SaveValue::Record m_Values;
    bool m_Pending = false;    // values in memory that are not yet written
    bool m_KeepBackup = false; // damage was found: the backup is not replaced this session
};

// Deepest nesting of records and lists a value may have (the value itself is level 1).
inline constexpr int kMaxSaveDepth = 32;

// The file format shared by the backends: {"format":"larkspire-save","version":1,"values":{...}}.
inline constexpr int kSaveFormatVersion = 1;
std::string EncodeSaveDocument(const SaveValue::Record& values);

struct DecodedSave {
    bool ok = false;
    std::string reason; // why not ok, e.g. "not valid JSON"
    SaveValue::Record values;
};
// Never throws; any text gives either the values or a reason.
DecodedSave DecodeSaveDocument(std::string_view text);

// Checks that a value can be written (UTF-8 texts, depth); the reason when not.
bool CheckEncodable(const SaveValue& value, std::string& why);
// A value after a trip through the file encoding (non-finite floats become their texts).
SaveValue RoundTripThroughEncoding(const SaveValue& value);

} // namespace platform
