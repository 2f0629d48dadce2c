// The screen handlers know the current screen only from the phase log, so each row sets up what is
// on screen and what the log says independently, presses buttons and compares both afterwards.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/WindowFixture.h"
#include "support/Files.h"

namespace {

// The controls the screen handlers show and hide.
struct Shown {
    bool agreement, quitBox, description, workInProgress, countdown, decline, accept;
    bool operator==(const Shown& other) const {
        return agreement == other.agreement && quitBox == other.quitBox && description == other.description &&
               workInProgress == other.workInProgress && countdown == other.countdown &&
               decline == other.decline && accept == other.accept;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown) {
    const auto item = [&](const char* name, bool on) { out << name << (on ? "+ " : "- "); };
    item("agreement", shown.agreement);
    item("quitBox", shown.quitBox);
    item("description", shown.description);
    item("workInProgress", shown.workInProgress);
    item("countdown", shown.countdown);
    item("decline", shown.decline);
    item("accept", shown.accept);
    return out;
}

// What each screen looks like as the real flow leaves it, and the quit box standing over it.
constexpr Shown kAgreement{true, false, false, false, false, true, true};
constexpr Shown kDescription{false, false, true, false, false, false, false};
constexpr Shown kWorkInProgress{false, false, false, true, false, false, false};
constexpr Shown kCountdown{false, false, false, false, true, false, false};
constexpr Shown kQuitBoxAlone{false, true, false, false, false, false, false};
constexpr Shown kAgreementWithoutButtons{true, false, false, false, false, false, false};
constexpr Shown kDescriptionAndWork{false, false, true, true, false, false, false};
constexpr Shown kDescriptionAndCountdown{false, false, true, false, true, false, false};

enum class Button { Close, Decline, No, Accept };

// A press, or the repair run moving the log on between presses.
struct Step {
    std::optional<Button> press;
    std::string rewriteLog;
};
Step Press(Button button) {
    return {button, {}};
}
Step RewriteLog(const std::string& bytes) {
    return {std::nullopt, bytes};
}

const std::optional<std::string> kNoFile;
const std::string kOne = "Phase: One\r\n";
const std::string kTwo = "Phase: Two\r\n";
const std::string kThree = "Phase: Three\r\n";
const std::string kFour = "Phase: Four\r\n";

struct FlowCase {
    const char* name;
    std::optional<std::string> log;  // nothing: no log file at all
    Shown start;
    std::vector<Step> steps;
    Shown expected;
    std::optional<std::string> expectedLog;
};

void PrintTo(const FlowCase& flow, std::ostream* out) {
    *out << flow.name;
}

const FlowCase kCases[] = {
    // The close button asks whether to quit over whatever screen the log names.
    {"CloseOnAgreement", kOne, kAgreement, {Press(Button::Close)}, kQuitBoxAlone, kOne},
    {"CloseOnDescription", kTwo, kDescription, {Press(Button::Close)}, kQuitBoxAlone, kTwo},
    {"CloseOnWorkInProgress", kThree, kWorkInProgress, {Press(Button::Close)}, kQuitBoxAlone, kThree},
    {"CloseOnCountdown", kFour, kCountdown, {Press(Button::Close)}, kQuitBoxAlone, kFour},
    // Decline shares the close button's handler, through its own identifier.
    {"DeclineOnAgreement", kOne, kAgreement, {Press(Button::Decline)}, kQuitBoxAlone, kOne},
    {"DeclineOnDescription", kTwo, kDescription, {Press(Button::Decline)}, kQuitBoxAlone, kTwo},
    {"DeclineOnWorkInProgress", kThree, kWorkInProgress, {Press(Button::Decline)}, kQuitBoxAlone, kThree},
    {"DeclineOnCountdown", kFour, kCountdown, {Press(Button::Decline)}, kQuitBoxAlone, kFour},
    // No goes back to the screen the log names; only the agreement screen brings its buttons back.
    {"NoBackToAgreement", kOne, kQuitBoxAlone, {Press(Button::No)}, kAgreement, kOne},
    {"NoBackToDescription", kTwo, kQuitBoxAlone, {Press(Button::No)}, kDescription, kTwo},
    {"NoBackToWorkInProgress", kThree, kQuitBoxAlone, {Press(Button::No)}, kWorkInProgress, kThree},
    {"NoBackToCountdown", kFour, kQuitBoxAlone, {Press(Button::No)}, kCountdown, kFour},
    {"CloseThenNoOnAgreement", kOne, kAgreement, {Press(Button::Close), Press(Button::No)}, kAgreement, kOne},
    {"DeclineThenNoOnAgreement",
     kOne,
     kAgreement,
     {Press(Button::Decline), Press(Button::No)},
     kAgreement,
     kOne},
    {"CloseThenNoOnWorkInProgress",
     kThree,
     kWorkInProgress,
     {Press(Button::Close), Press(Button::No)},
     kWorkInProgress,
     kThree},
    // Accept moves the log to the description screen whatever it said, and touches no other box.
    {"AcceptOnAgreement", kOne, kAgreement, {Press(Button::Accept)}, kDescription, kTwo},
    {"AcceptOnDescription", kTwo, kDescription, {Press(Button::Accept)}, kDescription, kTwo},
    {"AcceptOnWorkInProgress", kThree, kWorkInProgress, {Press(Button::Accept)}, kDescriptionAndWork, kTwo},
    {"AcceptOnCountdown", kFour, kCountdown, {Press(Button::Accept)}, kDescriptionAndCountdown, kTwo},
    {"AcceptWithoutLog", kNoFile, kAgreement, {Press(Button::Accept)}, kDescription, kTwo},
    {"AcceptReplacesForeignLogWhole",
     "foreign text\r\nsecond line\r\n",
     kAgreement,
     {Press(Button::Accept)},
     kDescription,
     kTwo},
    // A log that names no screen: the handlers act on the screen on display, here the agreement
    // screen of the window just built, so that the user can always leave it.
    {"CloseWithoutLog", kNoFile, kAgreement, {Press(Button::Close)}, kQuitBoxAlone, kNoFile},
    {"CloseWithEmptyLog", "", kAgreement, {Press(Button::Close)}, kQuitBoxAlone, ""},
    {"CloseWithForeignLog",
     "foreign text\r\n",
     kAgreement,
     {Press(Button::Close)},
     kQuitBoxAlone,
     "foreign text\r\n"},
    {"NoWithoutLog", kNoFile, kQuitBoxAlone, {Press(Button::No)}, kAgreement, kNoFile},
    {"NoWithEmptyLog", "", kQuitBoxAlone, {Press(Button::No)}, kAgreement, ""},
    {"NoWithForeignLog",
     "foreign text\r\n",
     kQuitBoxAlone,
     {Press(Button::No)},
     kAgreement,
     "foreign text\r\n"},
    {"CloseAndNoWithoutLog",
     kNoFile,
     kAgreement,
     {Press(Button::Close), Press(Button::No)},
     kAgreement,
     kNoFile},
    {"AcceptThenCloseAndNoWithLogGone",
     kOne,
     kAgreement,
     {Press(Button::Accept), RewriteLog(""), Press(Button::Close), Press(Button::No)},
     kDescription,
     ""},
    // Only the first line counts, and it need not end in CR LF.
    {"CloseIgnoresSecondLine",
     "foreign text\r\nPhase: Two\r\n",
     kAgreement,
     {Press(Button::Close)},
     kQuitBoxAlone,
     "foreign text\r\nPhase: Two\r\n"},
    // Every screen the first line names is acted on.
    {"CloseWithTwoWords",
     "TwoFour",
     kDescriptionAndCountdown,
     {Press(Button::Close)},
     kQuitBoxAlone,
     "TwoFour"},
    {"NoWithTwoWords", "TwoFour", kQuitBoxAlone, {Press(Button::No)}, kDescriptionAndCountdown, "TwoFour"},
    // A second close press while the quit box is up finds nothing left to hide.
    {"CloseAgainOnQuitBox", kOne, kQuitBoxAlone, {Press(Button::Close)}, kQuitBoxAlone, kOne},
    {"CloseTwiceThenNo",
     kOne,
     kAgreement,
     {Press(Button::Close), Press(Button::Close), Press(Button::No)},
     kAgreement,
     kOne},
    // The repair run may move the log on while the quit box is up: No follows the log, not memory.
    {"NoFollowsLogRewrittenMeanwhile",
     kThree,
     kWorkInProgress,
     {Press(Button::Close), RewriteLog(kFour), Press(Button::No)},
     kCountdown,
     kFour},
};

class ScreenFlowTest : public WindowTest, public testing::WithParamInterface<FlowCase> {
  protected:
    wxWindow* ButtonOf(Button button) const {
        switch (button) {
            case Button::Close:
                return window->WxBitmapButton2;
            case Button::Decline:
                return window->WxBitmapButton3;
            case Button::No:
                return window->WxBitmapButton6;
            case Button::Accept:
                return window->WxBitmapButton4;
        }
        return nullptr;
    }

    std::vector<wxWindow*> Watched() const {
        return {window->WxPanel1,  window->WxPanel3,        window->WxPanel6,       window->WxPanel9,
                window->WxPanel12, window->WxBitmapButton3, window->WxBitmapButton4};
    }

    void SetShown(const Shown& shown) {
        const bool states[] = {shown.agreement, shown.quitBox, shown.description, shown.workInProgress,
                               shown.countdown, shown.decline, shown.accept};
        const std::vector<wxWindow*> controls = Watched();
        for (size_t i = 0; i < controls.size(); ++i) controls[i]->Show(states[i]);
    }

    Shown CurrentlyShown() const {
        return {window->WxPanel1->IsShown(),       window->WxPanel3->IsShown(),
                window->WxPanel6->IsShown(),       window->WxPanel9->IsShown(),
                window->WxPanel12->IsShown(),      window->WxBitmapButton3->IsShown(),
                window->WxBitmapButton4->IsShown()};
    }

    std::optional<std::string> LogBytes() const {
        if (!fs::exists(drive.PhaseLog())) return std::nullopt;
        return ReadBytes(drive.PhaseLog());
    }

    void SetLog(const std::optional<std::string>& bytes) {
        if (bytes)
            WriteBytes(drive.PhaseLog(), *bytes);
        else
            fs::remove(drive.PhaseLog());
    }

    // The log as it stood whenever one of the watched controls appeared or disappeared.
    std::vector<std::optional<std::string>> logAtVisibilityChange;
};

TEST_P(ScreenFlowTest, PressesFollowThePhaseLog) {
    const FlowCase& flow = GetParam();
    SetLog(flow.log);
    SetShown(flow.start);
    Pump();
    ASSERT_EQ(CurrentlyShown(), flow.start);

    for (wxWindow* control : Watched())
        control->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            logAtVisibilityChange.push_back(LogBytes());
            event.Skip();
        });

    for (const Step& step : flow.steps) {
        if (!step.press) {
            SetLog(step.rewriteLog);
            continue;
        }
        logAtVisibilityChange.clear();
        const Shown before = CurrentlyShown();
        Click(ButtonOf(*step.press));
        Pump();
        // A handler that writes the log does so before anything on screen changes.
        const std::optional<std::string> after = LogBytes();
        if (!(CurrentlyShown() == before))
            EXPECT_FALSE(logAtVisibilityChange.empty()) << "no show event seen";
        for (const auto& seen : logAtVisibilityChange)
            EXPECT_EQ(seen, after) << "screen changed before the log";
    }

    EXPECT_EQ(CurrentlyShown(), flow.expected);
    EXPECT_TRUE(window->WxPanel2->IsShown()) << "the bottom bar always stays";
    EXPECT_EQ(LogBytes(), flow.expectedLog);
    // A log that cannot be read is no fault of the user's: nothing is put before them.
    EXPECT_TRUE(CollectedLog::Messages().empty()) << testing::PrintToString(CollectedLog::Messages());
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreenFlowTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FlowCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
