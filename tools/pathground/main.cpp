// pathground: builds a ground strip along a Bezier spline and writes it as a prefab.
//
//   pathground --points "0,0,0; 0,0,3; 4,0,5; 4,0,8" --width 1 --spacing 0.5 \
//              --out assets/Resources/Prefab/Level/Paths --store Prefab/Level/Paths --name Road [--png road.png]
#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/scene/World.h"
#include "game/geometry/AuthoringComponents.h"
#include "game/geometry/AuthoringOutput.h"
#include "game/geometry/AuthoringPreview.h"
#include "game/geometry/PathGroundTool.h"
#include "game/geometry/QnMesh.h"

// Parses the spline, builds the strip in a local world, prints its size, then exports what was
// asked for. With neither --out nor --png it only prints the figures. Returns 2 for unusable
// points and 1 when the prefab or the picture fails.
int main(int argc, char** argv) {
    CLI::App app{"Builds a ground strip of quads along a Bezier spline and writes it as a prefab.\n"
                 "Points are junctions and handles in order, 3n + 1 of them: \"x,y,z; x,y,z; ...\"."};
    // Four points are the 3n + 1 of a single segment (n = 1). The handles sit at thirds of the 8
    // units (8 / 3 = 2.6667), so the curve runs straight and at an even pace.
    std::string points = "0,0,0; 0,0,2.6667; 0,0,5.3333; 0,0,8", out, store, name = "PathGround", png;
    // Width counts from the centre line to one edge, so 1 means a strip 2 units across.
    float width = 1.0f, spacing = 1.0f;
    engine::Color color{0.55f, 0.5f, 0.42f, 1};
    app.add_option("--points", points, "control points (default: the straight 8-unit spline)");
    app.add_option("--width", width, "half width of the strip")->check(CLI::PositiveNumber);
    app.add_option("--spacing", spacing, "distance between rows, in spline length units")->check(CLI::PositiveNumber);
    app.add_option("--out", out, "folder to write <name>.prefab.json and its mesh and material into");
    app.add_option("--store", store, "the folder's path in the built-in store (how the prefab names its mesh)");
    app.add_option("--name", name, "name of the path object and its files");
    app.add_option("--png", png, "also render a picture of the strip (needs SDL_VIDEODRIVER=offscreen)");
    CLI11_PARSE(app, argc, argv);

    BezierSpline spline;
    std::string error;
    // Checked before the world and the material are created, so bad points end the run with
    // nothing built or written.
    if (!PathGroundTool::ParsePoints(points, spline, error)) {
        std::cerr << "pathground: " << error << "\n";
        return 2;
    }
    RegisterAuthoringComponents();
    engine::World world;
    auto material = std::make_shared<engine::Material>(engine::Shader::Find("Wirebuild/Lit"), name + "Ground");
    material->SetColor(color);
    engine::SceneObject* path = PathGroundTool::BuildGround(world, name, spline, width, spacing, material);
    // The mesh is looked up only for the printed count; a missing component or mesh counts as 0
    // vertices.
    auto* qm = path->GetComponentInChildren<Quillon::Library::QnMesh>();
    const int vertices = qm && qm->GetMesh() ? qm->GetMesh()->VertexCount() : 0;
    // Counts four vertices to a quad, so 36 vertices print as 9 quads.
    std::cout << name << ": spline length " << spline.GetCurveLength() << ", " << vertices / 4 << " quads\n";
    // Runs before the picture: if the prefab can't be written, the program ends and no picture is
    // rendered.
    if (!out.empty() && !AuthoringOutput::WritePrefab(*path, out, store, name)) return 1;
    if (!png.empty() && !AuthoringPreview::RenderToPng(world, *path, png)) return 1;
    return 0;
}
