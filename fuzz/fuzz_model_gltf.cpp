// Fuzzes the glTF reader: the first byte chooses a binary (.glb) or a text (.gltf) model, the rest
// is the file. Files it names (buffers, pictures) are the input again, so a name reaches a reader
// that gives bytes. Every model read must be whole: as many materials as its triangles name.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzRoundTrip.h"
#include "game/importer/ModelReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::Quiet();
    if (size < 1) return 0;
    const bool binary = data[0] & 1;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    engine::ReadLimits limits;
    limits.model.maxFileBytes = 1u << 20;
    limits.model.maxVertices = 20000;
    limits.model.maxTriangles = 20000;
    limits.picture.maxSide = 256;
    limits.picture.maxPixels = 256 * 256;
    ModelImport::NamedFileReader files = [&bytes](const std::string&, std::string&) -> std::optional<std::string> { return bytes; };
    ModelImport::Model m;
    std::string problem;
    if (!ModelImport::ReadGltf(bytes, binary, files, limits, m, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const ModelImport::Mesh& mesh = m.mesh;
    if (mesh.indices.size() % 3 || mesh.triangleMaterial.size() != mesh.TriangleCount()) std::abort();
    for (int i : mesh.indices)
        if (i < 0 || size_t(i) >= mesh.positions.size()) std::abort();
    for (int t : mesh.triangleMaterial)
        if (t < 0 || size_t(t) >= mesh.materials.size()) std::abort();
    return 0;
}
