// The large view of one album picture over the album: a drag spins the picture about its vertical
// axis, one degree per pixel; the close button hides the view again.
#pragma once

#include "engine/ui/EventData.h"
#include "game/ui/BaseUI.h"

class BigHeadView : public Quillon::Library::BaseUI, public engine::DragHandler {
public:
    engine::SceneObject* bigHead = nullptr;  // the part that spins

    static void Reflect(engine::TypeBuilder<BigHeadView>& t);

    void OnDrag(engine::PointerEventData& e) override;
    void OnClickCloseButton();

protected:
    void OnEnable() override;
};
