/*
 * Sends up rocket effects for as long as the component stays enabled. OnEnable takes the spacing,
 * circle and heights for the controller's scene size, resets the counters and fires the opening
 * salvo; OnUpdate then adds up frame time and fires one rocket for each full spacing. Both go
 * through Launch, which picks a random spot, height and effect, asks the effect manager for the
 * object and starts whichever of its mover, particles and sound it has.
 */
#include "game/gameplay/Firework.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/scene/Time.h"
#include "game/gameplay/GamePlay.h"
#include "game/library/MoveingTo.h"
#include "game/services/AudioManager.h"
#include "game/services/EffectManager.h"
#include "game/services/PoolObjectParticleExtension.h"
#include "game/services/SystemSoundEffect.h"

void Firework::Reflect(engine::TypeBuilder<Firework>& t) {
    t.Field("fireDeltaTimeS", &Firework::fireDeltaTimeS)
        .Field("radiusS", &Firework::radiusS)
        .Field("startYS", &Firework::startYS)
        .Field("minYS", &Firework::minYS)
        .Field("maxYS", &Firework::maxYS)
        .Field("fireDeltaTimeM", &Firework::fireDeltaTimeM)
        .Field("radiusM", &Firework::radiusM)
        .Field("startYM", &Firework::startYM)
        .Field("minYM", &Firework::minYM)
        .Field("maxYM", &Firework::maxYM)
        .Field("fireDeltaTimeL", &Firework::fireDeltaTimeL)
        .Field("radiusL", &Firework::radiusL)
        .Field("startYL", &Firework::startYL)
        .Field("minYL", &Firework::minYL)
        .Field("maxYL", &Firework::maxYL)
        .Field("fireToOutSide", &Firework::fireToOutSide)
        .Field("openingSalvo", &Firework::openingSalvo)
        .Field("effects", &Firework::effects);
}

void Firework::OnEnable() {
    GamePlay* gp = GamePlay::GetCurrentInstance();
    // Without a controller the size is empty, no branch below matches, and the spacing and heights
    // keep the values they already had.
    const std::string size = gp ? gp->sceneSize : std::string();
    if (size == "S") {
        fireDeltaTime = fireDeltaTimeS, start = startYS, minY = minYS, radius = radiusS, maxY = maxYS;
    } else if (size == "M") {
        fireDeltaTime = fireDeltaTimeM, start = startYM, minY = minYM, radius = radiusM, maxY = maxYM;
    } else if (size == "L") {
        fireDeltaTime = fireDeltaTimeL, start = startYL, minY = minYL, radius = radiusL, maxY = maxYL;
    }
    audioIndex = 0;
    launched = 0;
    // Starts above the threshold, so the first update adds a rocket to the salvo. For "L" the
    // clock starts at 0.5; a frame of 0.02 makes it 0.52, and the launch leaves 0.12 toward the
    // next 0.4.
    nextTime = fireDeltaTime + 0.1f;
    for (int i = 0; i < openingSalvo; ++i) Launch();
}

void Firework::OnUpdate() {
    nextTime += engine::Time::DeltaTime();
    if (nextTime < fireDeltaTime) return;
    // Subtracting keeps the remainder, so the average spacing holds at uneven frame rates. One
    // rocket at most leaves per frame; a long frame's backlog goes out over the following ones.
    nextTime -= fireDeltaTime;
    Launch();
}

void Firework::Launch() {
    if (effects.empty()) return;
    engine::Random& rnd = engine::Random::Global();
    const float speed = rnd.Range(1.0f, 1.5f);
    float x = 0, z = 0;
    if (fireToOutSide) {
        const float a = static_cast<float>(rnd.Range(0, 360)) * 3.14159265358979f / 180.0f;
        x = std::sin(a) * radius;
        z = std::cos(a) * radius;
    } else {
        // The sphere point loses its height here, so these rockets spread over the disc, denser
        // toward the middle, where the other branch keeps them on its rim.
        engine::Vector3 p = rnd.InsideUnitSphere() * radius;
        x = p.x;
        z = p.z;
    }
    engine::Vector3 s{x, start, z};
    engine::Vector3 t{x, rnd.Range(minY, maxY), z};
    const std::string& name = effects[static_cast<size_t>(rnd.Range(0, static_cast<int>(effects.size())))];
    engine::SceneObject* rocket = Quillon::Game::EffectManager::Instance()->PlayEffect(name, s);
    // A rocket that did not come is not counted in launched and uses up no sound channel.
    if (!rocket) return;
    ++launched;
    if (auto* mover = rocket->GetComponent<Quillon::Library::MoveingTo>()) mover->Play(s, t, speed);
    if (auto* particles = rocket->GetComponent<Quillon::Library::PoolObjectParticleExtension>()) particles->Play(true);
    if (auto* sound = rocket->GetComponent<Quillon::Game::SystemSoundEffect>()) {
        sound->audioChannel = audioIndex;
        sound->Play();
    }
    audioIndex += 1;
    if (audioIndex >= Quillon::Game::AudioManager::Instance()->maxSoundChannels) audioIndex = 0;
}
