// The headless session: the backends, then the session on them, fitted and started.
#include "support/headless_session.h"

#include "flow/game_controller.h"
#include "scene/rating_data.h"

namespace larktest {

// Members initialise in the header's order, so store is bound before Prepared writes the tutorial
// key through it, and session comes last, when every backend it is handed exists.
HeadlessSession::HeadlessSession(HeadlessSessionConfig config)
    : store(config.store ? *config.store : ownStore),
      services(Prepared(store, config.tutorialSeen), {scenes::RatingUIData::kLeaderboard}),
      session(OptionsFor(config), {store, services, os, notes, config.exportFolder}) {
    session.Fit(config.width, config.height);
    session.Start();
}

app::Options HeadlessSession::OptionsFor(const HeadlessSessionConfig& config) {
    app::Options options;
    options.seed = config.seed;
    return options;
}

platform::MemorySaveStore& HeadlessSession::Prepared(platform::MemorySaveStore& store, bool tutorialSeen) {
    // Only true is written: with false the key is left as it is, so a shared store that already
    // holds it keeps it.
    if (tutorialSeen) store.Save(Veltrane::Snooker::GameController::kTutorialKey, true);
    return store;
}

} // namespace larktest
