// The interface language under Wine follows the user's locale, which Wine takes from LANG: Czech only
// for Czech (Czechia). Told apart from outside by the agreement sentence's layout and the pictures.
#include <gtest/gtest.h>

#include <map>

#include "wine/WineTool.h"

namespace {

// Whether every pixel of the client rectangle shows the window surface.
bool IsPlain(WineTool& tool, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!(tool.Pixel({x, y}) == colour::kWindow)) return false;
    return true;
}

}  // namespace

TEST(WineLanguage, CzechOnlyForCzechia) {
    const struct {
        const char* lang;
        bool czech;
    } rows[] = {
        {"cs_CZ.UTF-8", true},
        {"sk_SK.UTF-8", false},
    };
    std::map<bool, std::string> declinePictures;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lang);
        WineTool tool({std::string("LANG=") + row.lang});
        // Right of the Czech colon (x 269) the Czech sentence has ended; the English link's label runs on.
        const auto rightOfColonPlain = [&] { return IsPlain(tool, 280, 80, 320, 97); };
        if (row.czech) {
            const auto czechColonDrawn = [&] { return !IsPlain(tool, 265, 80, 279, 97); };
            EXPECT_TRUE(WaitFor([&] { return czechColonDrawn() && rightOfColonPlain(); }, 5s))
                << "the Czech sentence should end at x 271";
        } else {
            EXPECT_TRUE(WaitFor([&] { return !rightOfColonPlain(); }, 5s))
                << "the English link's label should cover x 280..320";
        }

        std::string picture = tool.Snapshot(11, 391, 144, 39);
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::string previous = picture;
                picture = tool.Snapshot(11, 391, 144, 39);
                // Settled, and drawn: an unpainted button is one flat grey.
                return picture == previous && picture.find_first_not_of(picture[0]) != std::string::npos;
            },
            5s));
        declinePictures[row.czech] = picture;
    }
    EXPECT_NE(declinePictures[true], declinePictures[false]) << "Decline should show its Czech picture";
}
