// SaveNotice: a line on the home screen that tells the player when their progress is not
// being kept: saving off for the session (another game holds the save folder, the system
// refused the folder) or the latest save failed (a full disk). It reads the store each
// frame and takes no input; it goes away by itself once a save goes through again, so a
// failure is shown once, in one place, without a dialog to dismiss.
//
//   scenes::SaveNoticeParts n = scenes::BuildSaveNotice(scene, homePanel, store);
//   n.notice->Text();   // what it says now; empty while saving works (then it is hidden)
#pragma once

#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/ui/graphic.h"
#include "platform/save_store.h"

namespace scenes {

class SaveNotice : public engine::Cloneable<SaveNotice> {
public:
    platform::SaveStore* Store = nullptr; // required; outlives the scene
    engine::GameObject* Badge = nullptr;  // required: shown while there is something to say
    engine::Text* Label = nullptr;        // required: on the badge

    // What the player is told about `store`, in their words; empty while saving works.
    static std::string TextFor(const platform::SaveStore& store);
    std::string Text() const { return Store ? TextFor(*Store) : std::string(); }

    void OnLateFrame() override;

    static constexpr const char* kOtherGame =
        "Another Larkspire is open on this save folder: this game will not save. "
        "Close the other one and restart to keep your progress.";
};

struct SaveNoticeParts {
    SaveNotice* notice = nullptr; // on `parent`
    engine::GameObject* badge = nullptr;
    engine::Text* label = nullptr;
};

// A badge at the top of `parent` (the home panel), clear of its controls sideways and
// upright; hidden until there is something to say.
SaveNoticeParts BuildSaveNotice(engine::Scene& scene, engine::GameObject* parent, platform::SaveStore& store);

} // namespace scenes
