// Addresses and notifications in the page; see web_page_services.h.
#include "platform/web_page_services.h"

#include <emscripten.h>
#include <string>

#include "engine/log.h"

// clang-format off
EM_JS(int, lark_open_tab, (const char* address), {
    try {
        // With "noopener" window.open returns null even when the tab opened.
        window.open(UTF8ToString(address), "_blank", "noopener");
        // So 1 means only that the call did not throw; a tab stopped by a popup blocker looks the
        // same.
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, lark_notify, (const char* title, const char* body), {
    try {
        // typeof is the test that does not throw when the browser has no Notification at all.
        if (typeof Notification === "undefined" || Notification.permission !== "granted") return 0;
        // Some mobile browsers have the API but throw from this constructor; the catch reports
        // that as not shown.
        new Notification(UTF8ToString(title), {body : UTF8ToString(body)});
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, lark_ask_notify_permission, (), {
    try {
        // "default" means the player has not answered yet; a granted or denied permission is not
        // asked for again.
        if (typeof Notification !== "undefined" && Notification.permission === "default")
            Notification.requestPermission().catch(function(){});
    } catch (e) {
    }
});

// clang-format on

namespace platform {

bool WebOsServices::OpenAddress(std::string_view address) {
    if (!IsWebAddress(address)) {
        engine::Debug::LogError(kRefusedAddress);
        return false;
    }
    // A string_view need not end in a zero byte, which the JavaScript side relies on.
    const std::string a(address);
    if (!lark_open_tab(a.c_str())) {
        engine::Debug::LogError(kOpenFailed);
        return false;
    }
    return true;
}

Notifier BrowserNotifier() {
    Notifier n;
    n.show = [](const NotificationContent& c) {
        // The browser's notification has no subtitle, so it becomes the first line of the body.
        const std::string body = c.subtitle.empty() ? c.body : c.subtitle + "\n" + c.body;
        return lark_notify(c.title.c_str(), body.c_str()) != 0;
    };
    n.askPermission = [] { lark_ask_notify_permission(); };
    return n;
}

} // namespace platform
