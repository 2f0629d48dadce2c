// The tool's own message boxes under Wine, read from outside with window_texts.exe: their caption in
// the interface's language, their words, and what follows when they are closed.
#include <gtest/gtest.h>

#include "wine/WineTool.h"

namespace {

// A message box of the tool's, and what it says.
struct Box {
    unsigned long window;
    std::string texts;
};

// The box captioned `caption` once it is up within `timeout`; none, and the tool's situation, otherwise.
Box WaitForBox(WineTool& tool, const std::string& caption, std::chrono::milliseconds timeout) {
    const unsigned long window = tool.x.WaitForWindow(caption, timeout);
    return {window, window ? tool.MessageTexts(caption) : tool.Situation()};
}

// Closes the box as its close button would, and waits for it to go.
bool Close(WineTool& tool, const Box& box, const std::string& caption) {
    tool.x.RequestClose(box.window);
    return WaitFor([&] { return tool.x.WaitForWindow(caption, 0ms) == 0; }, 5s);
}

}  // namespace

// Yes on the agreement with no interpreter to start the clean-up: the tool says what is left to do,
// and ends with exit code 1 once the message is closed, its folder still there.
TEST(WineMessages, CleanupThatCannotStartIsTold) {
    const InterpreterAway noInterpreter;
    WineTool tool;
    ASSERT_TRUE(tool.WaitForPhaseLog("Phase: One\r\n", 5s));
    tool.Click(at::kClose);
    ASSERT_TRUE(tool.WaitForPixel(at::kBoxBody, colour::kQuitBoxBody, 5s)) << "the quit box should be up";
    tool.Click(at::kYes);

    const std::string caption = "Velmor Svcmend - Error";
    const Box box = WaitForBox(tool, caption, 10s);
    ASSERT_NE(box.window, 0u) << "the tool's message should be up\n" << box.texts;
    EXPECT_NE(box.texts.find("Velmor Svcmend could not remove itself. Delete the folder C:\\Velmor_Svcmend "
                             "yourself. The tool closes now."),
              std::string::npos)
        << box.texts;
    // The tool's words alone: no report of the toolkit's in any window of the tool.
    const std::string all = tool.MessageTexts();
    for (const char* raw : {"Execution of command", "failed (error", "&Details"})
        EXPECT_EQ(all.find(raw), std::string::npos) << all;

    EXPECT_FALSE(tool.WaitForExit(0ms)) << "the tool should wait for the message to be closed";
    ASSERT_TRUE(Close(tool, box, caption)) << tool.Situation();
    const std::optional<int> exit = tool.WaitForExit(10s);
    ASSERT_TRUE(exit) << "the tool should end once the message is closed\n" << tool.Situation();
    EXPECT_EQ(*exit, 1);
    EXPECT_TRUE(fs::exists(tool.tool / "Velmor_Svcmend.exe"));
}

namespace {

struct Language {
    const char* lang;
    const char* caption;
    const char* text;  // UTF-8
};

void ExpectCaptionAndText(const Language& language) {
    const RemovedAtTheEnd logFolder{WinePrefix::Current().DriveC() / "info_log.txt"};
    WineTool tool({std::string("LANG=") + language.lang},
                  [](WineTool& installed) { fs::create_directory(installed.PhaseLogFile()); });

    const Box box = WaitForBox(tool, language.caption, 10s);
    ASSERT_NE(box.window, 0u) << "a message captioned " << language.caption << " should be up\n" << box.texts;
    EXPECT_EQ(box.texts, language.caption + std::string("\n  Static: ") + language.text + "\n  Button: OK\n");
    EXPECT_TRUE(Close(tool, box, language.caption)) << tool.Situation();
}

}  // namespace

// The phase log cannot be written (a folder stands where it belongs): the message is captioned in the
// interface's language. The manifest has the tool run with administrator rights, so the advice to start
// it as administrator would be untrue and is not given.
TEST(WineMessages, UnwritableLogInTheInterfaceLanguageWithoutUntrueAdvice) {
    const Language languages[] = {
        {"en_US.UTF-8", "Velmor Svcmend - Error",
         "Velmor Svcmend cannot write the file C:\\info_log.txt, in which it notes its progress. The tool "
         "goes on "
         "without it."},
        {"cs_CZ.UTF-8", "Velmor Svcmend - Chyba",
         "Velmor Svcmend nemůže zapsat soubor C:\\info_log.txt, do kterého si zaznamenává postup. Nástroj "
         "pokračuje bez něj."},
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.lang);
        ExpectCaptionAndText(language);
    }
}
