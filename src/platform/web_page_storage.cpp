// localStorage for the save store; see web_page_storage.h.
#include "platform/web_page_storage.h"

#include <cstdlib>
#include <emscripten.h>

// clang-format off
// Each call catches what the browser throws (storage disabled, quota exceeded), so no
// exception reaches the frame loop.
EM_JS(char*, lark_storage_get, (const char* key), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        // Null means the key is absent. A stored empty string still gets a one-byte buffer, so Get
        // can tell the two apart.
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        // The buffer is on the C heap and belongs to the caller, which must free it. Its size
        // counts UTF-8 bytes plus the terminator: "é" needs 3.
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, lark_storage_set, (const char* key, const char* value, int length), {
    try {
        // Reading stops at length or at the first zero byte, whichever comes first, so values must
        // be UTF-8 text without zero bytes.
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value, length));
        return 1;
    } catch (e) {
        console.warn("larkspire: localStorage refused a write: " + e);
        return 0;
    }
});

EM_JS(void, lark_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

EM_JS(void, lark_storage_persist, (), {
    try {
        if (!navigator.storage || !navigator.storage.persist) return;
        // Asks whether storage is already persistent first, so a browser that prompts is not made
        // to do so again.
        navigator.storage.persisted()
            .then(function(already) {
                if (already) return true;
                return navigator.storage.persist();
            })
            .then(function(granted) {
                console.log("larkspire: persistent storage " + (granted ? "granted" : "not granted"));
            })
            .catch(function(){});
    } catch (e) {
    }
});

// clang-format on

namespace platform {

std::optional<std::string> LocalStorage::Get(std::string_view key) const {
    const std::string k(key);
    char* text = lark_storage_get(k.c_str());
    // An absent key and a failed read both end up here as nullopt.
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool LocalStorage::Set(std::string_view key, std::string_view value) {
    const std::string k(key), v(value);
    return lark_storage_set(k.c_str(), v.c_str(), static_cast<int>(v.size())) != 0;
}

void LocalStorage::Remove(std::string_view key) {
    const std::string k(key);
    lark_storage_remove(k.c_str());
}

// Returns at once; the browser's answer arrives later and does not reach the C++ side.
void RequestPersistentStorage() {
    lark_storage_persist();
}

} // namespace platform
