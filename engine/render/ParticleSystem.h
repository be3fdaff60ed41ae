// A particle effect simulated on the CPU: bursts and a steady rate of emission over `duration`
// seconds of game time (looping or once), particles with a start lifetime, speed, size and colour
// (each between a low and a high value), gravity, colour and size over their lifetime. Drawn with
// instancing: camera-facing quads, or a mesh per particle.
//
// Play() starts (or restarts) emission, Stop() ends it (living particles run their course),
// Clear() removes every particle. IsPlaying() is true from Play until Stop, or until a
// non-looping effect has finished emitting and its last particle has died.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

struct ParticleBurst {
    float time = 0.0f;  // seconds after the start of each cycle
    int count = 10;
};

template <> struct FieldTraits<ParticleBurst> {
    static void Copy(const ParticleBurst& s, ParticleBurst& d, const RefMap&) { d = s; }
    static Json Write(const ParticleBurst& v, WriteContext&) { return Json{{"time", v.time}, {"count", v.count}}; }
    static bool Read(const Json& j, ParticleBurst& v, ReadContext&) {
        if (!j.is_object() || !j.value("time", Json(0.0)).is_number() || !j.value("count", Json(0)).is_number_integer())
            return false;
        v.time = j.value("time", 0.0f);
        v.count = j.value("count", 0);
        return true;
    }
};

enum class ParticleShape { Point = 0, Sphere = 1, Cone = 2 };
enum class ParticleRenderMode { Billboard = 0, Mesh = 1 };
enum class ParticleSpace { World = 0, Local = 1 };

class ParticleSystem : public RenderComponent {
public:
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1.0f, startLifetimeMax = -1.0f;  // max < 0: exactly startLifetime
    float startSpeed = 2.0f, startSpeedMax = -1.0f;
    float startSize = 0.2f, startSizeMax = -1.0f;
    Color startColor = Color::White();
    Color startColor2 = Color::White();  // each particle's colour lies between the two
    float gravityModifier = 0.0f;        // times 9.81 m/s^2 downward
    float emissionRate = 10.0f;          // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.0f;
    float coneAngle = 25.0f;  // spread around the object's up axis
    bool colorOverLifetime = false;
    Color endColor{1, 1, 1, 0};  // multiplies the start colour at the end of life
    float endSize = 1.0f;        // size multiplier at the end of life
    bool randomRotation = true;  // mesh particles start turned at random and spin
    ParticleSpace simulationSpace = ParticleSpace::World;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    std::shared_ptr<Mesh> mesh;          // mesh particles (a cube when none)
    std::shared_ptr<Material> material;  // the shared particle material when none

    static void Reflect(TypeBuilder<ParticleSystem>& t);

    void Play();
    void Stop(bool clear = false);
    void Clear();
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    float Duration() const { return duration; }
    float Time() const { return time_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    void Emit(int count);
    // Advances the effect by `dt` game seconds (the frame update does this).
    void Simulate(float dt);
    void SetSeed(uint64_t seed) { random_.Seed(seed); }

    Bounds WorldBounds() const override;
    void SubmitDraws(Renderer& renderer) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnUpdate() override;

private:
    struct Particle {
        Vector3 position, velocity;
        Color color;
        float size, age, lifetime;
        Quaternion rotation;
        Vector3 spin;  // degrees per second
    };
    float Pick(float lo, float hi);

    std::vector<Particle> particles_;
    std::vector<Matrix4x4> matrices_;
    std::vector<Color> colors_;
    Random random_;
    float time_ = 0.0f;
    float emitCarry_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
    bool cycleStart_ = false;  // bursts at the cycle's first instant still to fire
};

}  // namespace engine
