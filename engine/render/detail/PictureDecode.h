// PNG and JPEG bytes to RGBA8 pixels, top row first, decoded straight into the caller's buffer.
// The size is read from the header and checked against the limits before anything is decoded;
// every other format is refused (the decoders of the many formats a general image library reads
// are a door nobody uses here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ReadLimits.h"

namespace engine::detail {

// False with `problem` set when the bytes are not a PNG or JPEG picture, break off, or declare more
// pixels than the limits allow.
bool DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits, int& width, int& height,
                   std::vector<uint8_t>& rgba, std::string& problem);

}  // namespace engine::detail
