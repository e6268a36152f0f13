// The operating system's services as a page offers them (browser build only): an
// address opens in a new tab, quitting hands control back to the page, and
// notifications go through the Notification API.
//
//   platform::WebOsServices os([&] { session.Quit(); });
//   platform::WebNotifications notes(platform::BrowserNotifier());
//
// Only addresses that IsWebAddress accepts are opened, with window.open(address,
// "_blank", "noopener"), so the new tab cannot reach back into the game's page.
#pragma once

#include <functional>
#include <string_view>

#include "platform/os_services.h"
#include "platform/web_notifications.h"

namespace platform {

class WebOsServices final : public OsServices {
public:
    explicit WebOsServices(std::function<void()> quit) : m_Quit(std::move(quit)) {}
    bool OpenAddress(std::string_view address) override;
    void Quit() override {
        if (m_Quit) m_Quit();
    }

private:
    std::function<void()> m_Quit;
};

// Shows a notification only while Notification.permission is "granted"; asks for the
// permission with Notification.requestPermission() (the browser may refuse to ask).
Notifier BrowserNotifier();

} // namespace platform
