// The interface is built in English; on a Czech (Czech Republic) system it is changed in place.
#include <wx/intl.h>

#include "mainwindow/Assets.h"
#include "mainwindow/Velmor_SvcmendFrm.h"
#include "platform/Platform.h"

bool Velmor_SvcmendFrm::IsCzechSystem() {
    // The locale object lives only while the language is looked up and loads no catalogue.
    wxLocale locale;
    // Only the exact name cs_CZ counts, so Czech with another region, or no region, keeps the
    // English interface.
    return platform::UserLanguage() == "cs_CZ";
}

// Relabels the built controls, moves the link and its colon, loads the given licence page and
// swaps the button pictures; CreateGUIControls calls it instead of loading the English page.
void Velmor_SvcmendFrm::ApplyCzech(const wxFileName& licence) {
    // Only some labels go through the translation catalogue; the others are set exactly as
    // written.
    const auto tr = [](const wxString& text) { return wxGetTranslation(text); };

    WxStaticText1->SetLabel(L"");
    WxStaticText2->SetLabel(L"a ");
    WxHyperLinkCtrl1->SetLabel(L"Upozornění na zpracování údajů Velmor");

    // The Czech sentence is shorter before the link and the link longer: move both to fit.
    const wxPoint linkAt = WxHyperLinkCtrl1->GetPosition();
    const wxSize linkSize = WxHyperLinkCtrl1->GetSize();
    // The shifts are relative to where the controls stand now, so this must run once, after the
    // build: the link at x 142, 181 wide, moves to x 25 and becomes 246 wide, and the colon moves
    // from x 322 to x 269.
    WxHyperLinkCtrl1->SetSize(linkAt.x - 117, linkAt.y, linkSize.x + 65, linkSize.y);
    const wxPoint colonAt = WxStaticText15->GetPosition();
    const wxSize colonSize = WxStaticText15->GetSize();
    WxStaticText15->SetSize(colonAt.x - 53, colonAt.y, colonSize.x, colonSize.y);

    WxStaticText3->SetLabel(tr(L"Opravdu si přejete skončit?"));
    WxStaticText5->SetLabel(tr(L"Popis"));
    WxStaticText6->SetLabel(tr(L"Nástroj Velmor Svcmend opravuje nastavení systémové služby BFE,"));
    WxStaticText7->SetLabel(L"které může být poškozeno nebo změněno infekcí. Tato služba");
    WxStaticText8->SetLabel(L"je důležitá pro správnou instalaci programu Velmor.");
    WxStaticText10->SetLabel(L"Po dokončení bude Váš počítač automaticky restartován.");
    WxStaticText11->SetLabel(L"Velmor Svcmend spustíte tlačítkem \"Pokračovat\".");
    WxStaticText12->SetLabel(L"Probíhá úprava práv");
    WxStaticText13->SetLabel(L"Prosím, vyčkejte...");
    WxStaticText14->SetLabel(L"Připravuje se restart");
    WxStaticText16->SetLabel(L"sekund do restartu");
    WxStaticText21->SetLabel(tr(L"Veškerý postup bude ztracen!"));

    // Like the English page, it loads only once the window is first on screen.
    LoadLicence(licence);

    const struct {
        wxBitmapButton* button;
        const char* normal;
        const char* hover;
    } pictures[] = {
        {WxBitmapButton3, "pics/decline_cz_n.jpg", "pics/decline_cz_h.jpg"},
        {WxBitmapButton4, "pics/accept_cz_n.jpg", "pics/accept_cz_h.jpg"},
        {WxBitmapButton5, "pics/yes_cz_n.jpg", "pics/yes_cz_h.jpg"},
        {WxBitmapButton6, "pics/no_cz_n.jpg", "pics/no_cz_h.jpg"},
        {WxBitmapButton7, "pics/continue_cz_n.jpg", "pics/continue_cz_h.jpg"},
        {WxBitmapButton8, "pics/cancel_cz_n.jpg", "pics/cancel_cz_h.jpg"},
    };
    // Both pictures are replaced because the build already gave each button its English hover
    // picture, which would otherwise stay; the minimise and close buttons keep theirs.
    for (const auto& entry : pictures) {
        entry.button->SetBitmapLabel(assets::Picture(entry.normal));
        entry.button->SetBitmapHover(assets::Picture(entry.hover));
    }
}
