/*
 * Turns horizontal drags into rotation of the picture and starts from an upright picture whenever
 * the view is activated.
 */
#include "game/ui/BigHeadView.h"

#include "engine/core/Quaternion.h"
#include "game/services/AudioManager.h"

using Quillon::Game::AudioManager;

void BigHeadView::Reflect(engine::TypeBuilder<BigHeadView>& t) {
    t.Base<BaseUI>().Field("bigHead", &BigHeadView::bigHead);
}

void BigHeadView::OnEnable() {
    BaseUI::OnEnable();
    if (bigHead) bigHead->GetTransform().SetLocalRotation(engine::Quaternion::Identity());
}

// A delta.x of 30 turns the picture by -30 degrees; vertical movement is ignored, and without a
// picture the drag has no effect.
void BigHeadView::OnDrag(engine::PointerEventData& e) {
    if (!bigHead) return;
    engine::Transform& t = bigHead->GetTransform();
    // About its own up axis: the turn is applied in the picture's own frame.
    t.SetLocalRotation(t.LocalRotation() * engine::Quaternion::Euler({0.0f, -e.delta.x, 0.0f}));
}

void BigHeadView::OnClickCloseButton() {
    AudioManager::Instance()->PlayUISound("Sound/press_01");
    Owner().SetActive(false);
}
