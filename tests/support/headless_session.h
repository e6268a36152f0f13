// The real game's session as the window builds it, headless, on a memory store with
// local leaderboards and headless operating-system and notification services: built,
// fitted to its screen and started. The tests drive it with session.Frame and its
// pointers, and read the backends.
//
//   larktest::HeadlessSession game({.seed = 11u});
//   game.session.FlyToAim();
//   game.session.Frame(1.0f / 60.0f);
//   EXPECT_TRUE(game.store.KeyExists("CameraSave"));
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/game_session.h"
#include "platform/game_services.h"
#include "platform/memory_save_store.h"
#include "platform/notifications.h"
#include "platform/os_services.h"

namespace larktest {

struct HeadlessSessionConfig {
    std::optional<std::uint32_t> seed; // unset: the session seeds as the program does
    bool tutorialSeen = true;          // false: the first run, which opens the tutorial
    int width = 1280;
    int height = 720;
    // A store of the test's own, kept across sessions (a save refused, a second start);
    // nullptr: the session's own, fresh one.
    platform::MemorySaveStore* store = nullptr;
    // The folder the Progress screen's Export writes into, as the window's data folder;
    // empty: no Export control.
    std::string exportFolder = {};
};

class HeadlessSession {
public:
    explicit HeadlessSession(HeadlessSessionConfig config = {});
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // The backends first: the session holds them from its first line to its last.
    platform::MemorySaveStore ownStore;
    platform::MemorySaveStore& store; // config.store, or else ownStore
    platform::LocalGameServices services;
    platform::HeadlessOsServices os;
    platform::HeadlessNotifications notes;
    app::GameSession session;

private:
    static app::Options OptionsFor(const HeadlessSessionConfig& config);
    // Marks the tutorial seen before the session reads the store.
    static platform::MemorySaveStore& Prepared(platform::MemorySaveStore& store, bool tutorialSeen);
};

} // namespace larktest
