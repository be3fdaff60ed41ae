/*
 * Collects the parts of each child head into three parallel lists, so one index means the same
 * head in all of them. PageDragger may call Init before OnCreate does; the first call does the
 * work.
 */
#include "game/ui/HeadGroup.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/StreamingAssetsImage.h"

namespace {

// The first component of type T on `o` or anywhere under it, depth first.
template <typename T> T* FirstInTree(engine::SceneObject& o) {
    if (T* c = o.GetComponent<T>()) return c;
    for (engine::Transform* child : o.GetTransform().Children())
        if (T* c = FirstInTree<T>(child->Owner())) return c;
    return nullptr;
}

}  // namespace

void HeadGroup::Reflect(engine::TypeBuilder<HeadGroup>& t) { t.Field("currentPage", &HeadGroup::currentPage); }

void HeadGroup::OnCreate() { Init(); }

void HeadGroup::Init() {
    if (inited_) return;
    inited_ = true;
    for (engine::Transform* child : GetTransform().Children()) {
        engine::SceneObject& head = child->Owner();
        // A missing part is pushed as null rather than skipped, which keeps the lists aligned.
        arrStreamingAssetsImages.push_back(head.GetComponent<StreamingAssetsImage>());
        arrRawImages.push_back(FirstInTree<engine::RawImage>(head));
        arrTexts.push_back(FirstInTree<engine::Text>(head));
    }
}
