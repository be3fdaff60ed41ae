// The shared block materials, their representative colours and matching template objects, indexed
// by colour number. Lives for the whole run once the boot has made it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

class GameStaticData : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Material>> arrBlockMaterial;
    std::vector<engine::Color> arrBlockColor;
    std::vector<engine::SceneObject*> arrBlockGo;

    // Found in the loaded scenes or made on a new object; its object survives scene loads.
    static GameStaticData* Instance();

    int GetColorCount() const { return static_cast<int>(arrBlockMaterial.size()); }
    // Null (and an error) for an index outside the arrays.
    std::shared_ptr<engine::Material> GetMaterial(int color) const;
    engine::Color GetColor(int color) const;
    const std::vector<engine::Color>& GetColors() const { return arrBlockColor; }
    engine::SceneObject* GetBlockGo(int index) const;
    // Resizes all three arrays, keeping existing entries; new ones: no material, white, no object.
    void SetColors(int colors);
    // One colour per material: its "_ColorUP", white for an empty slot.
    void UpdateColor();

    static void Reflect(engine::TypeBuilder<GameStaticData>& t) {
        t.Field("arrBlockMaterial", &GameStaticData::arrBlockMaterial)
            .Field("arrBlockColor", &GameStaticData::arrBlockColor)
            .Field("arrBlockGo", &GameStaticData::arrBlockGo);
    }

protected:
    void OnDestroy() override;

private:
    static inline GameStaticData* _instance = nullptr;
    static inline engine::InstanceId _instanceId = 0;
};
