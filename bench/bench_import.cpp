// Importing the player's model: a 200,000-triangle sphere written as OBJ text (two materials, one
// of them textured) is read and made into blocks at each size, the time of the two together taken
// as the best of five. The goals: at most 1.0 s for the large size and 0.3 s for the small, on one
// core (the import runs on one thread). Writing the archive is the level compiler's, timed by
// bench_level_load's neighbours, not here.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/importer/ModelReaders.h"
#include "game/importer/ModelToBlocks.h"

using namespace ModelImport;

namespace {

std::string SphereObj(int rings, int segments) {
    std::string obj = "mtllib sphere.mtl\n";
    char line[96];
    for (int r = 0; r <= rings; ++r) {
        const double th = M_PI * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double ph = 2 * M_PI * s / segments;
            std::snprintf(line, sizeof line, "v %.5f %.5f %.5f\nvt %.4f %.4f\n", std::sin(th) * std::cos(ph), std::cos(th),
                          std::sin(th) * std::sin(ph), double(s) / segments, 1.0 - double(r) / rings);
            obj += line;
        }
    }
    for (int half = 0; half < 2; ++half) {
        obj += half ? "usemtl plain\n" : "usemtl painted\n";
        for (int r = half * rings / 2; r < (half + 1) * rings / 2; ++r)
            for (int s = 0; s < segments; ++s) {
                const int a = r * segments + s + 1, b = r * segments + (s + 1) % segments + 1;
                const int c = a + segments, d = b + segments;
                std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, c, c, b, b, b, b, c, c, d, d);
                obj += line;
            }
    }
    return obj;
}

}  // namespace

int main() {
    const std::string obj = SphereObj(317, 316);
    const std::string mtl = "newmtl painted\nKd 1 1 1\nnewmtl plain\nKd 0.2 0.5 0.9\n";
    NamedFileReader files = [&mtl](const std::string&, std::string&) -> std::optional<std::string> { return mtl; };
    BlockOptions options;
    options.palette = {"C0392B", "E04E4E", "3F6FB5", "24456B", "4CAF50", "2E7D32", "B0B0B0", "FFFFFF", "FFD54A", "6D4C3D"};
    options.stages = {{"S", -12, -12, 11, 11, 0, -6, 16}, {"M", -15, -15, 14, 14, 0, -12, 16}, {"L", -18, -18, 17, 17, 0, -15, 16}};
    struct Goal {
        BuildSize size;
        const char* name;
        double seconds;
    };
    bool pass = true;
    size_t triangles = 0;
    for (const Goal& g : {Goal{BuildSize::Small, "small", 0.3}, Goal{BuildSize::Medium, "medium", 1.0},
                          Goal{BuildSize::Large, "large", 1.0}}) {
        options.size = g.size;
        double best = 1e9;
        size_t blocks = 0;
        for (int run = 0; run < 5; ++run) {
            const auto t0 = std::chrono::steady_clock::now();
            Model model;
            std::string problem;
            if (!ReadObj(obj, files, engine::ReadLimits{}, model, problem)) {
                std::printf("the sphere cannot be read: %s\n", problem.c_str());
                return 1;
            }
            BlockLevel level;
            if (!ModelToBlocks(model, options, level, problem)) {
                std::printf("the sphere gives no level: %s\n", problem.c_str());
                return 1;
            }
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            blocks = level.blocks.size();
            triangles = model.mesh.TriangleCount();
        }
        const bool ok = best <= g.seconds;
        pass = pass && ok;
        std::printf("%-6s %6zu triangles -> %5zu blocks: %.3f s (goal <= %.1f s) %s\n", g.name, triangles, blocks, best,
                    g.seconds, ok ? "PASS" : "FAIL");
    }
    return pass ? 0 : 1;
}
