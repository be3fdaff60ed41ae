// Every limit the game puts on data it reads from outside the program, in one place: built-in
// assets, the read-only data folder, level archives, the settings file and the save. Each reader
// checks its input against these before it builds anything, so a hostile or broken file is refused
// with one log line naming the file and the limit instead of exhausting memory or the stack.
//
// The asset store carries a copy in its settings (AssetSettings derives from ReadLimits); readers
// outside the store (the settings file, the save, the design tables, the localized texts) use
// ReadLimits::Current().
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// JSON and plain-text files: design tables, localized texts, the settings file, the save document,
// font, material and mesh descriptions, level descriptions.
struct TextLimits {
    size_t maxBytes = 16u << 20;
    int maxDepth = 64;              // nesting of [ and {
    int64_t maxValues = 2'000'000;  // values of any kind in one document (parsed JSON costs ~40 bytes each)
    // One label's text: far more than any label can show; a longer text is cut there (one warning),
    // since shaping and laying out costs about a hundred bytes a character.
    size_t maxLabelBytes = 16u << 10;
};

// Prefab and scene documents (their own limits: they nest two JSON levels per level of objects).
struct DocumentLimits {
    size_t maxBytes = 64u << 20;     // a prefab or scene document file
    int maxDepth = 128;              // nesting of scene objects (children of children ...)
    int maxObjects = 1'000'000;      // scene objects in one document
    int64_t maxValues = 4'000'000;   // JSON values in one document (counted as TextLimits::maxValues)
    int maxNesting = 16;             // prefabs placed inside prefabs inside prefabs ...
};

struct ArchiveLimits {
    size_t maxArchiveBytes = 512u << 20;  // the archive file itself
    int maxEntries = 256;
    uint64_t maxEntryBytes = 128u << 20;  // one entry, uncompressed
    uint64_t maxTotalBytes = 256u << 20;  // all entries, uncompressed
    int maxNameLength = 255;
    int maxPathDepth = 8;                 // folders in an entry name
};

// Pictures are checked against these from their header, before any pixel is decoded.
struct PictureLimits {
    int maxSide = 4096;                          // width or height in pixels
    uint64_t maxPixels = uint64_t(4096) * 4096;  // width * height (4 bytes each once decoded)
    // All decoded pictures alive at once share this many bytes. A picture that would go over it is
    // kept at a smaller size (halved until it fits) or, when even a small one does not fit, drawn
    // as the placeholder; one warning each time.
    uint64_t decodedBudgetBytes = uint64_t(256) << 20;
};

struct AudioLimits {
    double maxSeconds = 120;  // a decoded sound (stereo float at the mixer rate: 384 KB a second)
};

// The player's own 3D models and voxel art (glTF, OBJ with its materials, MagicaVoxel .vox):
// counted as they are read, before anything is built from them. Their textures are pictures.
struct ModelLimits {
    size_t maxFileBytes = 64u << 20;   // the model file and each buffer or material file it names
    int64_t maxVertices = 1'000'000;   // positions of all its meshes together
    int64_t maxTriangles = 1'000'000;  // faces of all its meshes together (a polygon counts as its triangles)
    int maxTextures = 16;              // distinct pictures its materials name
    int maxMaterials = 256;
    // .vox: every chunk's declared sizes must fit what is left of the file and these.
    uint32_t maxVoxChunkBytes = 16u << 20;
    int maxVoxChunks = 4096;
    int maxVoxModels = 256;
    int64_t maxVoxVoxels = 2'000'000;  // voxels of all its models together
    int maxVoxSide = 256;              // a model's size along an axis (the format's own bound)
};

struct ReadLimits {
    size_t maxFileBytes = 64u << 20;  // any single file read whole (an asset, a data-folder file)
    TextLimits text;
    DocumentLimits document;
    ArchiveLimits archive;
    PictureLimits picture;
    AudioLimits audio;
    ModelLimits model;

    // The limits of this run (the defaults above unless a test or tool installed others; set them
    // on the main thread before reading starts).
    static const ReadLimits& Current();
    static void SetCurrent(const ReadLimits& limits);
};

}  // namespace engine
