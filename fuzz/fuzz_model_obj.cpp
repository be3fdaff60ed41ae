// Fuzzes the OBJ reader: the input up to a line "#mtl" is the model, the rest its material library
// (and any texture it names). Every model read must be whole: as many materials as its triangles
// name, every index a vertex.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "game/importer/ModelReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n#mtl\n");
    const std::string obj = input.substr(0, cut);
    const std::string mtl = cut == std::string::npos ? std::string() : input.substr(cut + 6);
    engine::ReadLimits limits;
    limits.model.maxFileBytes = 1u << 20;
    limits.model.maxVertices = 20000;
    limits.model.maxTriangles = 20000;
    limits.picture.maxSide = 256;
    limits.picture.maxPixels = 256 * 256;
    ModelImport::NamedFileReader files = [&mtl](const std::string&, std::string&) -> std::optional<std::string> { return mtl; };
    ModelImport::Model m;
    std::string problem;
    if (!ModelImport::ReadObj(obj, files, limits, m, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const ModelImport::Mesh& mesh = m.mesh;
    if (mesh.indices.size() % 3 || mesh.triangleMaterial.size() != mesh.TriangleCount() ||
        mesh.uvs.size() != mesh.positions.size())
        std::abort();
    for (int i : mesh.indices)
        if (i < 0 || size_t(i) >= mesh.positions.size()) std::abort();
    for (int t : mesh.triangleMaterial)
        if (t < 0 || size_t(t) >= mesh.materials.size()) std::abort();
    return 0;
}
