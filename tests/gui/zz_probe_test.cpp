/*
 * Prints, for reading by hand, what the built window reports: logged messages, whether it has
 * icons, whether the default icon file loads as an icon and as an image, and the first text's font
 * and best size; nothing is asserted.
 */
#include "gui/WindowFixture.h"
#include <wx/icon.h>
#include <wx/image.h>
TEST_F(WindowTest, ProbeZ) {
    for (auto& m : CollectedLog::Messages()) printf("LOG: %s\n", m.c_str());
    printf("icons empty=%d count=%zu\n", window->GetIcons().IsEmpty(), window->GetIcons().GetIconCount());
    wxIcon icon("pics/Velmor_default.ico", wxBITMAP_TYPE_ICO, -1, -1);
    printf("direct ok=%d\n", icon.IsOk());
    wxImage img; printf("image ok=%d\n", img.LoadFile("pics/Velmor_default.ico", wxBITMAP_TYPE_ICO));
    printf("face=%s family=%d\n", (const char*)window->WxStaticText1->GetFont().GetFaceName().utf8_str(), window->WxStaticText1->GetFont().GetFamily());
    printf("best=%d %d\n", window->WxStaticText1->GetBestSize().x, window->WxStaticText1->GetBestSize().y);
}
