// Native dialogs: a two-button alert whose completion hands back the pressed button's
// index (0 = the first button). The game draws it later as an in-game modal; for now the
// headless backend records each request and lets the caller (a test, a tool) answer it.
//
//   platform::HeadlessDialogs dialogs;
//   dialogs.ShowTwoButtonAlert({"Enjoy?", "Rate it", "OK", "No thanks"},
//                              [](int pressed) { ... });   // true: the alert was created
//   dialogs.Answer(0);                                     // the player pressed "OK"
//
// An alert is answered once: its completion runs at most one time. A backend that cannot
// create an alert returns false and never calls the completion. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct AlertRequest {
    std::string title;
    std::string message;
    std::string firstButton;
    std::string secondButton;
    bool operator==(const AlertRequest&) const = default;
};

class Dialogs {
public:
    using Completion = std::function<void(int buttonIndex)>;

    virtual ~Dialogs() = default;

    // Shows the alert; false when it could not be created (the completion is dropped).
    virtual bool ShowTwoButtonAlert(const AlertRequest& request, Completion done) = 0;

    static constexpr const char* kNoPendingAlert = "dialogs: no alert waiting for an answer";
};

// The test backend: every request is kept; the newest unanswered one takes Answer().
class HeadlessDialogs final : public Dialogs {
public:
    bool ShowTwoButtonAlert(const AlertRequest& request, Completion done) override;

    // While refusing, alerts are not created (as when the platform has no window yet).
    void SetRefusing(bool refusing) { m_Refusing = refusing; }

    // Presses button `index` on the newest alert still open. False, with a logged line,
    // when none is open.
    bool Answer(int index);

    // Every request, created or refused, oldest first.
    const std::vector<AlertRequest>& Requests() const { return m_Requests; }
    bool HasOpenAlert() const { return !m_Open.empty(); }

private:
    std::vector<AlertRequest> m_Requests;
    std::vector<Completion> m_Open; // the completions of alerts not answered yet
    bool m_Refusing = false;
};

} // namespace platform
