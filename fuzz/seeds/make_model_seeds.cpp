// Writes the model fuzzers' seeds with the models the import tests make: the textured cube as a
// .glb, the two boxes as OBJ with their material library after "#mtl", the voxel art of two models.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "support/ModelFiles.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    namespace fs = std::filesystem;
    const fs::path corpus = argv[1];
    const fs::path scratch = fs::temp_directory_path() / ("wb-model-seeds-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    fs::create_directories(corpus / "fuzz_model_gltf");
    fs::create_directories(corpus / "fuzz_model_obj");
    fs::create_directories(corpus / "fuzz_model_vox");
    modelfiles::Write(corpus / "fuzz_model_gltf" / "cube.glb", "\x01" + read(modelfiles::WriteGltfCube(scratch, true)));
    modelfiles::Write(corpus / "fuzz_model_obj" / "boxes.obj",
                      read(modelfiles::WriteObjBoxes(scratch)) + "\n#mtl\n" + read(scratch / "boxes.mtl"));
    modelfiles::Write(corpus / "fuzz_model_vox" / "two.vox", modelfiles::VoxTwoModels());
    fs::remove_all(scratch);
    return 0;
}
