#include "game/ui/UIGamePlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventManager.h"
#include "game/core/ILevelController.h"
#include "game/library/PlatformUtility.h"
#include "game/services/AudioManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UiPlacement.h"

using Quillon::Game::AudioManager;
using Quillon::Game::EventListener;
using Quillon::Game::EventManager;
using Quillon::Game::QnEventType;
using Quillon::Library::ILevelController;
using Quillon::Library::PlatformUtility;
using Quillon::Library::UIManager;

namespace {

std::string Numbers(const std::string& text) { return Quillon::Library::LocalizationManager::LocalizedNumbers(text); }

// Puts a circle of the bar on the side given (x < 0: left), keeping its authored distance.
void PlaceOnSide(engine::Text* number, float side) {
    engine::Transform* disc = number ? number->GetTransform().Parent() : nullptr;
    auto* rt = disc ? disc->Owner().GetComponent<engine::RectTransform>() : nullptr;
    if (!rt) return;
    rt->anchoredPosition.x = side * std::abs(rt->anchoredPosition.x);
    rt->ApplyToTransform();
}

}  // namespace

void UIGamePlay::Reflect(engine::TypeBuilder<UIGamePlay>& t) {
    t.Base<BaseUI>()
        .Field("textCurrentLevel", &UIGamePlay::textCurrentLevel)
        .Field("textNextLevel", &UIGamePlay::textNextLevel)
        .Field("imageBlockCount", &UIGamePlay::imageBlockCount)
        .Field("textCurrentProcess", &UIGamePlay::textCurrentProcess)
        .Field("albumGo", &UIGamePlay::albumGo);
}

// The cast drops the decimals, so an unfinished level is not rounded up to 100: 199 of 200 blocks
// is 99.5 and shows as 99.
int UIGamePlay::ProgressPercent(float fraction) { return static_cast<int>(fraction * 100.0f); }

void UIGamePlay::OnCreate() {
    // The bar is drawn part-way by its fill amount; an asset cannot say so, since a component's
    // "type" key names the component itself.
    if (imageBlockCount) imageBlockCount->type = engine::ImageType::Filled;
    // The rectangle has to be recorded before PlaceForOrientation first overwrites it; taken
    // later, the landscape column could be saved as the authored placement.
    if (auto* rt = Owner().GetComponent<engine::RectTransform>()) {
        authoredAnchorMin_ = rt->anchorMin;
        authoredAnchorMax_ = rt->anchorMax;
        authoredPivot_ = rt->pivot;
        authoredPosition_ = rt->anchoredPosition;
        authoredSize_ = rt->sizeDelta;
        hasAuthored_ = true;
    }
}

void UIGamePlay::PlaceForOrientation(bool landscape) {
    auto* rt = Owner().GetComponent<engine::RectTransform>();
    if (landscape) {
        if (rt) {
            // With anchors and pivot all in the top-left corner, position 0, 0 puts the column's
            // corner on its parent's, and the scale shrinks it toward that corner: 720 by 1280 at
            // 0.85 covers 612 by 1088.
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 1.0f};
            rt->anchoredPosition = {0.0f, 0.0f};
            rt->sizeDelta = LANDSCAPE_COLUMN;
            rt->ApplyToTransform();
        }
        GetTransform().SetLocalScale(LANDSCAPE_SCALE);
        return;
    }
    // If no rectangle was recorded, the present one stays and just the scale is put back.
    if (rt && hasAuthored_) {
        rt->anchorMin = authoredAnchorMin_;
        rt->anchorMax = authoredAnchorMax_;
        rt->pivot = authoredPivot_;
        rt->anchoredPosition = authoredPosition_;
        rt->sizeDelta = authoredSize_;
        rt->ApplyToTransform();
    }
    GetTransform().SetLocalScale({1, 1, 1});
}

void UIGamePlay::Init() {
    ILevelController* level = ILevelController::Current();
    const int display = level ? level->CurrentProgress().displayLevel : 1;
    if (textCurrentLevel) textCurrentLevel->SetText(Numbers(std::to_string(display)));
    if (textNextLevel) textNextLevel->SetText(Numbers(std::to_string(display + 1)));
    if (imageBlockCount) imageBlockCount->fillAmount = 0.0f;
    // A Persian reader reads the bar from the right: this level's circle on the right, the next on
    // the left, and the bar filling leftwards.
    const bool rightToLeft = Quillon::Library::LocalizationManager::ReadsRightToLeft();
    if (imageBlockCount) imageBlockCount->fillOrigin = rightToLeft ? 1 : 0;
    PlaceOnSide(textCurrentLevel, rightToLeft ? 1.0f : -1.0f);
    PlaceOnSide(textNextLevel, rightToLeft ? -1.0f : 1.0f);
    if (textCurrentProcess) textCurrentProcess->SetText(Numbers(fmt::format("{0}%", 0)));
    PlaceForOrientation(PlatformUtility::IsLandscape());
    lastCount = 0;
    HideAlbumButton();
}

void UIGamePlay::SetLocalPosition(engine::Vector3 position) { Quillon::Library::SetUiLocalPosition(Owner(), position); }

void UIGamePlay::OnEnable() {
    // No default selection here: the HUD's only button must not take the keys from the level.
    EventManager::AddListener(QnEventType::GAMETIME_START, EventListener::Bind(this, &UIGamePlay::ShowAlbumButton));
    EventManager::AddListener(QnEventType::GAMETIME_END, EventListener::Bind(this, &UIGamePlay::HideAlbumButton));
}

void UIGamePlay::OnDisable() { Unsubscribe(); }

void UIGamePlay::OnDestroy() {
    Unsubscribe();  // a HUD destroyed while shown must not stay on the bus
    BaseUI::OnDestroy();
}

void UIGamePlay::Unsubscribe() {
    // These object and method pairs have to mirror the ones in OnEnable; a listener added there
    // needs its removal here too. This can run twice for one HUD, from OnDisable and again from
    // OnDestroy.
    EventManager::RemoveListener(QnEventType::GAMETIME_START, EventListener::Bind(this, &UIGamePlay::ShowAlbumButton));
    EventManager::RemoveListener(QnEventType::GAMETIME_END, EventListener::Bind(this, &UIGamePlay::HideAlbumButton));
}

void UIGamePlay::ShowAlbumButton() {
    if (albumGo) albumGo->SetActive(true);
}

void UIGamePlay::HideAlbumButton() {
    if (albumGo) albumGo->SetActive(false);
}

void UIGamePlay::OnUpdate() {
    ILevelController* level = ILevelController::Current();
    if (!level) return;
    const int current = level->BuiltBlockCount();
    if (current == lastCount) return;
    lastCount = current;
    const int total = level->LevelBlockCount();
    // A level without blocks has no fraction to show; it reads as nothing built.
    const float fraction = total > 0 ? static_cast<float>(current) / static_cast<float>(total) : 0.0f;
    if (imageBlockCount) imageBlockCount->fillAmount = std::clamp(fraction, 0.0f, 1.0f);
    if (textCurrentProcess) textCurrentProcess->SetText(Numbers(fmt::format("{0}%", ProgressPercent(fraction))));
}

void UIGamePlay::OnClickAlbumButton() {
    AudioManager::Instance()->PlayUISound("Sound/select_01");
    // The clock stops before the album is loaded. This class starts it again just on the failure
    // path below; once the album is shown, setting the scale back is left to other code.
    engine::Time::SetTimeScale(0.0f);
    UIManager* ui = UIManager::Instance();
    if (!ui->LoadUI("UIAlbum", false)) {
        // Nobody would ever start the level's clock again.
        engine::Log::Error("[UIGamePlay] The album screen could not be opened");
        engine::Time::SetTimeScale(1.0f);
        return;
    }
    ui->ShowUI("UIAlbum");
}
