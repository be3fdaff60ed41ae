// The rockets over a cleared level, on the level controller's object: enabled at the moment the
// last block is built (a salvo at once, so the sky is full when LEVEL COMPLETE shows), disabled on
// next level or restart. Launch spacing, circle and heights come from
// the level's scene size ("S", "M", "L").
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class Firework : public engine::Component {
public:
    float fireDeltaTimeS = 0.6f, radiusS = 6, startYS = 0, minYS = 7, maxYS = 10;
    float fireDeltaTimeM = 0.5f, radiusM = 9, startYM = 0, minYM = 10, maxYM = 14;
    float fireDeltaTimeL = 0.4f, radiusL = 13, startYL = 0, minYL = 13, maxYL = 18;
    float fireDeltaTime = 0.5f, radius = 8, start = 0, minY = 8, maxY = 12;
    bool fireToOutSide = true;
    float nextTime = 0;
    std::vector<std::string> effects{"Effect_Fireworks01", "Effect_Fireworks02", "Effect_Fireworks03"};
    int openingSalvo = 3;  // rockets launched together as the launcher is enabled
    int audioIndex = 0;
    // Rockets launched since the launcher was last enabled.
    int launched = 0;

    static void Reflect(engine::TypeBuilder<Firework>& t);

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    void Launch();
};
