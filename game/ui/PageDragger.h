// The handbook's sliding strip: two head groups side by side, the one on screen and the one for the
// neighbouring page. A horizontal drag slides the strip; letting go past half a page turns the page,
// and the strip eases back to rest on its page in real time.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventData.h"

class HeadGroup;
class UIIllustratedHandbook;

class PageDragger : public engine::Component,
                    public engine::BeginDragHandler,
                    public engine::DragHandler,
                    public engine::EndDragHandler {
public:
    UIIllustratedHandbook* uiHandbook = nullptr;
    HeadGroup* mainGroup = nullptr;    // the group on screen
    HeadGroup* deputyGroup = nullptr;  // the group for the neighbouring page
    float smoothSpeed = 1.0f;          // per second, of the distance left
    float slideSpeed = 2.0f;           // strip units per pixel dragged
    float interval = 720.0f;           // distance between pages
    bool m_SmoothToCenter = false;
    float m_BeginX = 0.0f;             // the strip's resting x for the current page

    static void Reflect(engine::TypeBuilder<PageDragger>& t);

    // Initialises both groups, once.
    void Init();
    // Puts the strip at rest on `page` at once.
    void JumpToPage(int page);
    float StripX() const;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    int MaxPage() const;
    // +1 while the strip is right of its resting place (towards the previous page), -1 otherwise.
    int DragSide() const;
    void SetStripX(float x);
    bool inited_ = false;
};
