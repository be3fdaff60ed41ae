/*
 * Prints the failed check's place, condition and advice, then aborts, flushing first because abort
 * need not flush.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

void FailCheck(const char* condition, const char* instead, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: engine misuse: %s is false. %s\n", file, line, condition, instead);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine::detail
