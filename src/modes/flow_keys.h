// FlowKeys: the three flags the game flow keeps in the save store. They are read for
// their existence only, so the save check lets any value through; the check and the save
// loader's fuzzer name them from here without including the flow.
//
//   if (!store.KeyExists(FlowKeys::kTutorial)) StartTutorial();
#pragma once

namespace Veltrane::Snooker {

struct FlowKeys {
    static constexpr const char* kTutorial = "Tutorial";           // the tutorial was seen
    static constexpr const char* kFinishedAGame = "FinishedAGame"; // a game was played to its end
    static constexpr const char* kRate = "Rate";                   // the store-rating request was made
};

} // namespace Veltrane::Snooker
