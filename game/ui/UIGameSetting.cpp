/*
 * Lets the player change sound, language and house ads, writing each choice straight into the
 * shared GameSetting and repainting the captions from it. The handlers end in UpdateColor, which
 * reads both the settings and the current focus, so a setting has to be written before that call.
 * The language row is a window on the language list: languagePage_ picks the window,
 * ShowLanguagePage fills and mirrors it, and a slot turns back into a language number by the same
 * sum. Closing goes through OnClickExit, which hands control back to the title screen and then
 * calls the save check.
 */
#include "game/ui/UIGameSetting.h"

#include <iterator>
#include <utility>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/GamePlaySaveData.h"
#include "game/data/GameSetting.h"
#include "game/core/EventManager.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/ButtonTool.h"
#include "game/ui/UIGameTitle.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ButtonTool;
using Quillon::Library::GameSetting;

namespace {

// The caption label of a button: the label on its child named "Text"; none when it has no such child.
engine::Text* Caption(engine::Button* button) {
    // Buttons are raw pointers that can outlive their objects, so a destroyed one is treated like
    // a missing one before its transform is touched.
    if (!button || button->IsDestroyed()) return nullptr;
    engine::Transform* child = button->GetTransform().Find(UIGameSetting::CAPTION_NAME);
    return child ? child->Owner().GetComponent<engine::Text>() : nullptr;
}

void Paint(engine::Button* button, engine::Color c) {
    if (engine::Text* caption = Caption(button)) caption->color = c;
}

// A text of the table, or the English words when the table has none for the id.
std::string Words(int id, const char* english) {
    auto* loc = Quillon::Library::LocalizationManager::Instance();
    // Until the table has finished loading no lookup is made, so the caption still gets readable
    // words.
    if (!loc || !loc->IsLoadDone) return english;
    std::string t = loc->GetLocalizedString(id);
    return t.empty() || t == Quillon::Library::LocalizationManager::missingTextString ? std::string(english) : t;
}

}  // namespace

void UIGameSetting::Reflect(engine::TypeBuilder<UIGameSetting>& t) {
    t.Base<BaseUI>()
        .Field("UIGameTitle", &UIGameSetting::UIGameTitle)
        .Field("GameTitle", &UIGameSetting::GameTitle)
        .Field("btn_SoundON", &UIGameSetting::btn_SoundON)
        .Field("btn_SoundOFF", &UIGameSetting::btn_SoundOFF)
        .Field("btn_Exit", &UIGameSetting::btn_Exit)
        .Field("btn_Lang0", &UIGameSetting::btn_Lang0)
        .Field("btn_Lang1", &UIGameSetting::btn_Lang1)
        .Field("btn_Lang2", &UIGameSetting::btn_Lang2)
        .Field("btn_LangPrev", &UIGameSetting::btn_LangPrev)
        .Field("btn_LangNext", &UIGameSetting::btn_LangNext)
        .Field("btn_HouseAds", &UIGameSetting::btn_HouseAds)
        .Field("textColor", &UIGameSetting::textColor)
        .Field("textColorSelected", &UIGameSetting::textColorSelected);
}

void UIGameSetting::OnStart() { Init(); }

void UIGameSetting::OnEnable() {
    BaseUI::OnEnable();
    // Each opening shows the page of the language in force, laid out in its reading order (the
    // other orientation's panel may have changed the language meanwhile).
    languagePage_ = static_cast<int>(GameSetting::Instance()->language) / LANGUAGES_PER_PAGE;
    // The page comes from dividing the language number by three: language 7 gives page 2, where it
    // stands in slot 1. A stored number outside the list falls back to the first page instead of
    // showing an empty row.
    if (languagePage_ < 0 || languagePage_ >= LanguagePageCount()) languagePage_ = 0;
    ShowLanguagePage();
}

int UIGameSetting::LanguagePageCount() {
    // Rounds up so that a part-filled last page counts: ten languages would give (10 + 2) / 3 = 4
    // pages, nine would give 3.
    return (static_cast<int>(Quillon::Library::Language::MAX) + LANGUAGES_PER_PAGE - 1) / LANGUAGES_PER_PAGE;
}

engine::Button* UIGameSetting::LanguageSlot(int slot) const {
    engine::Button* const slots[] = {btn_Lang0, btn_Lang1, btn_Lang2};
    return slot >= 0 && slot < LANGUAGES_PER_PAGE ? slots[slot] : nullptr;
}

void UIGameSetting::ShowLanguagePage() {
    engine::Button* const row[] = {btn_Lang0, btn_Lang1, btn_Lang2, btn_LangPrev, btn_LangNext};
    // The authored positions are read once, before the loop below first overwrites them. Reading
    // them again after a Persian layout would take mirrored values for authored ones. The order of
    // row fixes what each rowX_ entry means, so both must change together.
    if (!rowRead_) {
        for (int i = 0; i < 5; ++i)
            if (row[i] && !row[i]->IsDestroyed())
                if (auto* rt = row[i]->Owner().GetComponent<engine::RectTransform>()) rowX_[i] = rt->anchoredPosition.x;
        rowRead_ = true;
    }
    const bool rightToLeft = GameSetting::Instance()->language == Quillon::Library::Language::Persian;
    for (int i = 0; i < 5; ++i) {
        if (!row[i] || row[i]->IsDestroyed()) continue;
        if (auto* rt = row[i]->Owner().GetComponent<engine::RectTransform>()) {
            // Worked out from the stored x and not from the present one, so repeated calls don't
            // flip the row back and forth: an authored -200 becomes 200 in Persian however often
            // this runs. Mirroring about zero relies on the row being laid out around its anchor.
            rt->anchoredPosition.x = rightToLeft ? -rowX_[i] : rowX_[i];
            rt->ApplyToTransform();
        }
    }
    // The arrows point the way they page: outwards, whichever side they stand on.
    if (engine::Text* caption = Caption(btn_LangPrev)) caption->SetText(rightToLeft ? ">" : "<");
    if (engine::Text* caption = Caption(btn_LangNext)) caption->SetText(rightToLeft ? "<" : ">");
    for (int slot = 0; slot < LANGUAGES_PER_PAGE; ++slot) {
        engine::Button* button = LanguageSlot(slot);
        if (!button || button->IsDestroyed()) continue;
        // On page 3, slot 0 is language 9 and slot 1 is language 10. A number at or past MAX hides
        // its button, and the caption below is left alone because there is no name to look up.
        const int index = languagePage_ * LANGUAGES_PER_PAGE + slot;
        const bool used = index < static_cast<int>(Quillon::Library::Language::MAX);
        button->Owner().SetActive(used);
        if (engine::Text* caption = Caption(button); caption && used)
            caption->SetText(std::string(Quillon::Library::LanguageName(static_cast<Quillon::Library::Language>(index))));
    }
}

void UIGameSetting::OnChooseLanguageSlot(int slot) {
    // The inverse of the layout in ShowLanguagePage; both must use the same page size. The range
    // check is left to OnChangeLanguage.
    OnChangeLanguage(languagePage_ * LANGUAGES_PER_PAGE + slot);
}

void UIGameSetting::OnLanguagePage(int step) {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    const int pages = LanguagePageCount();
    // Only the sign of step counts, and zero pages forward. In C++ the remainder of a negative
    // number is negative, hence the added pages: with four pages, going back from page 0 gives (-1
    // + 4) % 4 = 3, and going forward from page 3 gives 4 % 4 = 0.
    languagePage_ = ((languagePage_ + (step < 0 ? -1 : 1)) % pages + pages) % pages;
    ShowLanguagePage();
    // Paging changes which language each slot stands for, so the mark on the language in force has
    // to be worked out again. The language itself stays as it was.
    UpdateColor();
}

// UpdateColor stores the focus it painted in painted_, so a change of focus costs one repaint and
// the frames after it only a pointer comparison.
void UIGameSetting::OnUpdate() {
    // The focus left for nothing or for a button elsewhere: the captions show it at once.
    if (ButtonTool::CurrentSelectedButton() != painted_) UpdateColor();
}

void UIGameSetting::Init() { UpdateColor(); }

void UIGameSetting::OnChangeSoundVolume(bool value) {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    const float volume = value ? 1.0f : 0.0f;
    // Music and effects listen to separate events, so both get the same volume, 1 or 0.
    EventManager::Notify(QnEventType::MUSIC_CHANGED, volume);
    EventManager::Notify(QnEventType::SOUND_CHANGED, volume);
    GameSetting::Instance()->soundState = value ? GameSetting::SoundState::ON : GameSetting::SoundState::OFF;
    UpdateColor();
}

void UIGameSetting::OnChangeLanguage(int index) {
    // Checked before the cast, so a number outside the list never reaches the setting or the
    // localization manager.
    if (index < 0 || index >= static_cast<int>(Quillon::Library::Language::MAX)) {
        engine::Log::Warning("[UIGameSetting] There is no language choice {0}", index);
        return;
    }
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    const auto lang = static_cast<Quillon::Library::Language>(index);
    GameSetting::Instance()->language = lang;
    // The setting and the manager both hold the new language before the event goes out, so a
    // listener that reads either one finds the new value. The number travels as a float because
    // that is the event's payload here.
    Quillon::Library::LocalizationManager::Instance()->SetLanguage(lang);
    EventManager::Notify(QnEventType::LANGUAGE_CHANGED, static_cast<float>(lang));
    ShowLanguagePage();  // Persian turns the row round
    UpdateColor();
}

void UIGameSetting::OnClickHouseAds() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    GameSetting::Instance()->houseAds = !GameSetting::Instance()->houseAds;
    UpdateColor();
}

void UIGameSetting::OnClickExit() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    // The panel is hidden before the title screen is told, since that call may move the selection
    // to a title button. Without a title screen the panel still closes and the save check still
    // runs.
    Owner().SetActive(false);
    if (UIGameTitle) UIGameTitle->OnCloseSettingPage();
    Quillon::Library::GamePlaySaveData::CheckTimeSaveData();
}

bool UIGameSetting::OnBack() {
    OnClickExit();
    return true;
}

void UIGameSetting::OnSelect(engine::Button* button) {
    BaseUI::OnSelect(button);
    UpdateColor();
    if (!Quillon::Library::PlatformUtility::IsMobile()) AudioManager::Instance()->PlayUISound("Sound/select_01");
}

// Focus wins over state: a focused caption gets textColor even when its choice is in force. With
// sound on and the focus on exit, the ON caption gets textColorSelected, OFF is white and exit
// gets textColor. Once the focus moves away, the colour of the state shows again.
void UIGameSetting::UpdateColor() {
    const bool on = GameSetting::Instance()->soundState == GameSetting::SoundState::ON;
    const engine::Color white = engine::Color::White();
    engine::Button* focused = ButtonTool::CurrentSelectedButton();
    painted_ = focused;
    // The sound buttons away from the focus show which state is in force.
    const engine::Color onIdle = on ? textColorSelected : white;
    const engine::Color offIdle = on ? white : textColorSelected;
    if (focused && focused == btn_SoundON) {
        Paint(btn_SoundON, textColor);
        Paint(btn_SoundOFF, offIdle);
        Paint(btn_Exit, white);
    } else if (focused && focused == btn_SoundOFF) {
        Paint(btn_SoundON, onIdle);
        Paint(btn_SoundOFF, textColor);
        Paint(btn_Exit, white);
    } else if (focused && focused == btn_Exit) {
        Paint(btn_SoundON, onIdle);
        Paint(btn_SoundOFF, offIdle);
        Paint(btn_Exit, textColor);
    } else {
        Paint(btn_SoundON, onIdle);
        Paint(btn_SoundOFF, offIdle);
        Paint(btn_Exit, white);
    }
    // The language buttons the same way: the focused one, else the language in force.
    const Quillon::Library::Language lang = GameSetting::Instance()->language;
    for (int slot = 0; slot < LANGUAGES_PER_PAGE; ++slot) {
        engine::Button* button = LanguageSlot(slot);
        const auto l = static_cast<Quillon::Library::Language>(languagePage_ * LANGUAGES_PER_PAGE + slot);
        // The language in force is marked only while its page is showing; with language 7 chosen,
        // page 2 marks slot 1 and the other pages mark none.
        if (button) Paint(button, focused && focused == button ? textColor : (l == lang ? textColorSelected : white));
    }
    // The arrows stand for no setting, so they have just the focused and the idle colour.
    for (engine::Button* arrow : {btn_LangPrev, btn_LangNext})
        if (arrow) Paint(arrow, focused && focused == arrow ? textColor : white);
    // The house-ads switch says its state in words, in the language in force.
    if (engine::Text* caption = Caption(btn_HouseAds)) {
        const bool ads = GameSetting::Instance()->houseAds;
        // The words are fetched on every repaint, which is how the caption follows both the switch
        // and a change of language.
        caption->SetText(Words(ads ? HOUSE_ADS_ON_ID : HOUSE_ADS_OFF_ID, ads ? "ADS: ON" : "ADS: OFF"));
        caption->color = focused && focused == btn_HouseAds ? textColor : white;
    }
}
