// hello: the engine without the game. A window (or --headless offscreen), a camera, a few hundred
// cubes coloured by the six-colour block shader, drawn with one instanced draw call, and a
// routine that spins them.
//
//   sample_hello [--headless] [--frames N] [--window WxH] [--screenshot hello.png]
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Render.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"

using namespace engine;

namespace {

// A grid of cubes drawn by instancing: the matrices are rebuilt only when the spin changes.
class CubeField : public Component {
public:
    int side = 20;  // side x side cubes
    float spacing = 1.6f;

protected:
    void OnCreate() override {
        mesh_ = Mesh::CreatePrimitive("Cube");
        material_ = std::make_shared<Material>(Shader::Find("Wirebuild/SixColor"), "Hello");
        // Mint top, teal and coral sides, fading to a deep blue downward.
        material_->SetLevelColors(Color(0.66f, 0.93f, 0.80f), Color(0.20f, 0.62f, 0.64f),
                                  Color(0.98f, 0.52f, 0.45f), Color(0.16f, 0.22f, 0.45f));
        material_->SetFloat("_GradientLow", -2.0f);
        material_->SetFloat("_GradientHigh", 1.2f);
        matrices_.resize(static_cast<size_t>(side * side));
        Rebuild();
    }
    void OnStart() override { StartRoutine(Spin()); }
    void OnLateUpdate() override {
        if (Renderer* r = Renderer::Current())
            r->DrawMeshInstanced(*mesh_, 0, *material_, matrices_.data(), static_cast<int>(matrices_.size()));
    }

private:
    // Turns every cube a little each frame, with a ripple across the grid.
    Routine Spin() {
        for (;;) {
            angle_ += 45.0f * Time::DeltaTime();
            Rebuild();
            co_await NextFrame{};
        }
    }
    void Rebuild() {
        const float half = (side - 1) * spacing * 0.5f;
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x) {
                float px = x * spacing - half, pz = z * spacing - half;
                float ripple = std::sin((px + pz) * 0.35f + angle_ * DEG2RAD * 2.0f);
                Vector3 pos{px, 0.5f + ripple * 0.6f, pz};
                Quaternion rot = Quaternion::Euler(0, angle_ + (x + z) * 9.0f, 0);
                matrices_[static_cast<size_t>(z * side + x)] = Matrix4x4::TRS(pos, rot, Vector3::One());
            }
    }

    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::vector<Matrix4x4> matrices_;
    float angle_ = 0.0f;
};

void BuildScene(World& world) {
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 22, -30});
    cam->GetTransform().LookAt({0, 0, 0});
    auto* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = Color(0.98f, 0.94f, 0.85f);  // cream
    camera->fieldOfView = 55.0f;

    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.6f;
    RenderSettings::SetAmbientLight(Color(0.55f, 0.55f, 0.6f));

    SceneObject* ground = world.CreateObject("Ground");
    ground->GetTransform().SetLocalScale({4, 1, 4});
    ground->AddComponent<MeshFilter>()->mesh = Mesh::CreatePrimitive("Plane");
    auto groundMat = std::make_shared<Material>(Shader::Find("Wirebuild/Lit"), "Ground");
    groundMat->SetColor(Color(0.93f, 0.85f, 0.70f));  // sand
    ground->AddComponent<MeshRenderer>()->sharedMaterial = groundMat;

    world.CreateObject("Cubes")->AddComponent<CubeField>();
}

}  // namespace

int main(int argc, char** argv) {
    Application app;
    if (auto code = app.Configure(argc, argv)) return *code;
    app.onStart = [](Application& a) {
        a.GetWorld().GetClock().targetFrameRate = 30;
        a.GetWorld().GetClock().vSyncCount = 1;
        BuildScene(a.GetWorld());
        if (Renderer* r = a.Service<Renderer>()) Log::Info("hello: drawing with {0}", r->Description());
    };
    return app.Run();
}
