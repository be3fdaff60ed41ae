// Limits and switches of the asset layer. Every loader checks its input against these, so a hostile
// or broken file is refused with one error instead of exhausting memory or the stack.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct DocumentLimits {
    size_t maxBytes = 64u << 20;     // a prefab or scene document file
    int maxDepth = 128;              // nesting of scene objects (children of children ...)
    int maxObjects = 1'000'000;      // scene objects in one document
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

struct AssetSettings {
    // Threads that read and decode files for asynchronous loads. 0: the work is done on the main
    // thread at the start of the next frame (deterministic, used by tests).
    int workerThreads = 1;
    // With worker threads: a load asked for in one frame is always complete at the start of the next
    // one (the frame waits for the worker), so fixed-step runs repeat exactly.
    bool completeNextFrame = false;
    size_t maxFileBytes = 256u << 20;  // any single asset file
    DocumentLimits document;
    ArchiveLimits archive;
    // A prefab field naming an asset that does not exist fails the whole prefab (true) or is left
    // empty with a warning (false).
    bool strictAssetReferences = true;
};

}  // namespace engine
