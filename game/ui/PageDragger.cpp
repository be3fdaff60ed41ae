/*
 * Keeps the strip's x and the current page in step: page p rests at x = -interval * p, and the
 * group showing it sits at +interval * p on the strip, so the two cancel out. OnDrag moves the
 * strip and fills the deputy group with the neighbouring page, OnEndDrag picks the resting place
 * and may swap the groups, and OnUpdate eases the strip to m_BeginX. mainGroup is therefore
 * whichever group shows the current page, not one fixed object.
 */
#include "game/ui/PageDragger.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"
#include "engine/scene/Time.h"
#include "game/ui/HeadGroup.h"
#include "game/ui/UIIllustratedHandbook.h"
#include "game/ui/UiPlacement.h"

using Quillon::Library::SetUiLocalPosition;

namespace {
// Closer than this to its resting place the strip simply arrives.
constexpr float REST_EPSILON = 0.01f;
}  // namespace

void PageDragger::Reflect(engine::TypeBuilder<PageDragger>& t) {
    t.Field("uiHandbook", &PageDragger::uiHandbook)
        .Field("mainGroup", &PageDragger::mainGroup)
        .Field("deputyGroup", &PageDragger::deputyGroup)
        .Field("smoothSpeed", &PageDragger::smoothSpeed)
        .Field("slideSpeed", &PageDragger::slideSpeed)
        .Field("interval", &PageDragger::interval);
}

void PageDragger::OnCreate() { Init(); }

void PageDragger::Init() {
    if (inited_) return;
    inited_ = true;
    if (mainGroup) mainGroup->Init();
    if (deputyGroup) deputyGroup->Init();
}

int PageDragger::MaxPage() const { return uiHandbook ? uiHandbook->maxPage : 0; }

float PageDragger::StripX() const { return GetTransform().LocalPosition().x; }

void PageDragger::SetStripX(float x) {
    engine::Vector3 p = GetTransform().LocalPosition();
    SetUiLocalPosition(Owner(), {x, p.y, p.z});
}

void PageDragger::OnEnable() {
    // Overwrites the reflected value on each enable: a screen 1080 wide gives 1080, one 600 wide
    // gives 720.
    interval = std::max(static_cast<float>(engine::Screen::Width()), 720.0f);
    if (mainGroup) mainGroup->currentPage = 0;
    if (deputyGroup) deputyGroup->currentPage = 1;
    if (uiHandbook) {
        uiHandbook->currentPage = 0;
        if (mainGroup) uiHandbook->RefreshModel(mainGroup);
        if (deputyGroup) uiHandbook->RefreshModel(deputyGroup);
    }
    if (mainGroup) SetUiLocalPosition(mainGroup->Owner(), {0, 0, 0});
    if (deputyGroup) SetUiLocalPosition(deputyGroup->Owner(), {interval, 0, 0});
    SetUiLocalPosition(Owner(), {0, 200, 0});
    m_BeginX = 0.0f;
    m_SmoothToCenter = false;
}

void PageDragger::JumpToPage(int page) {
    // With an interval of 720, page 3 puts the strip at -2160 and the main group at 2160. The page
    // is not clamped here, so the caller must pass one from 0 to MaxPage().
    const float x = -interval * static_cast<float>(page);
    SetStripX(x);
    m_BeginX = x;
    m_SmoothToCenter = false;
    if (mainGroup) {
        SetUiLocalPosition(mainGroup->Owner(), {interval * static_cast<float>(page), 0, 0});
        mainGroup->currentPage = page;
    }
    if (uiHandbook) {
        uiHandbook->currentPage = page;
        if (mainGroup) uiHandbook->RefreshModel(mainGroup);
    }
}

int PageDragger::DragSide() const { return StripX() >= m_BeginX ? 1 : -1; }

void PageDragger::OnBeginDrag(engine::PointerEventData&) {
    const int page = mainGroup ? mainGroup->currentPage : 0;
    // Taken from the page and not from the strip's x, so a drag that starts while the strip is
    // still easing measures from the true resting place.
    m_BeginX = std::clamp(-interval * static_cast<float>(page), -interval * static_cast<float>(MaxPage()), 0.0f);
}

void PageDragger::OnDrag(engine::PointerEventData& e) {
    m_SmoothToCenter = false;
    SetStripX(StripX() + e.delta.x * slideSpeed);
    if (!mainGroup || !deputyGroup) return;
    const int s = DragSide();
    // Dragging right (s = 1) uncovers the page before, dragging left the page after. On page 0 a
    // right drag gives -1 and nothing is loaded. The test against the deputy's page keeps the
    // model from being refreshed on each drag event.
    const int q = mainGroup->currentPage - s;
    if (q >= 0 && q != deputyGroup->currentPage && q <= MaxPage()) {
        deputyGroup->currentPage = q;
        engine::Vector3 m = mainGroup->GetTransform().LocalPosition();
        SetUiLocalPosition(deputyGroup->Owner(), {m.x - interval * static_cast<float>(s), m.y, m.z});
        if (uiHandbook) uiHandbook->RefreshModel(deputyGroup);
    }
}

void PageDragger::OnEndDrag(engine::PointerEventData&) {
    if (mainGroup && deputyGroup) {
        const int s = DragSide();
        const int target = std::clamp(mainGroup->currentPage - s, 0, MaxPage());
        const float x = StripX();
        const float targetX = -interval * static_cast<float>(target);
        // The page turns only when the strip is nearer to the target's place than to the current
        // one. With an interval of 720, leaving page 2 (-1440) at -1850 is 410 away from it but
        // 310 from page 3 (-2160), so it turns. Past the first or last page the target is clamped
        // to the current page, the distances are equal and nothing turns.
        if (std::fabs(x - targetX) < std::fabs(x - m_BeginX)) {
            m_BeginX = std::clamp(targetX, -interval * static_cast<float>(MaxPage()), 0.0f);
            // OnDrag has already placed the deputy at the target page, so exchanging the pointers
            // is enough and neither group moves.
            std::swap(mainGroup, deputyGroup);
            mainGroup->currentPage = target;
            if (uiHandbook) {
                uiHandbook->currentPage = target;
                uiHandbook->RefreshModel(mainGroup);
            }
        }
    }
    m_SmoothToCenter = true;
}

void PageDragger::OnUpdate() {
    if (!m_SmoothToCenter) return;
    const float d = m_BeginX - StripX();
    if (std::fabs(d) < REST_EPSILON) {
        SetStripX(m_BeginX);
        m_SmoothToCenter = false;
        return;
    }
    // A long frame must not carry the strip past its resting place.
    const float step = std::min(smoothSpeed * engine::Time::UnscaledDeltaTime(), 1.0f);
    // Covers a share of the distance left: with a step of 0.1, 100 units become 90, then 81. The
    // approach keeps slowing, which is why REST_EPSILON is needed to end it.
    SetStripX(StripX() + d * step);
}
