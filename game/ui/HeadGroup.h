// One page of heads in the handbook: each child is a head with its picture, its raw image and its
// "?" label, found once.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class RawImage;
class Text;
}  // namespace engine

class StreamingAssetsImage;

class HeadGroup : public engine::Component {
public:
    int currentPage = 0;  // the page it shows
    // One entry per child head, in child order (none where the head lacks the part).
    std::vector<StreamingAssetsImage*> arrStreamingAssetsImages;
    std::vector<engine::RawImage*> arrRawImages;
    std::vector<engine::Text*> arrTexts;

    static void Reflect(engine::TypeBuilder<HeadGroup>& t);

    // Fills the three lists from the children, the first time only.
    void Init();

protected:
    void OnCreate() override;

private:
    bool inited_ = false;
};
