// Sections: limits · PNG (libpng's simplified reader) · JPEG (libjpeg-turbo) · the entry.
#include "engine/render/detail/PictureDecode.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include <fmt/format.h>

namespace engine::detail {

namespace {

bool WithinLimits(uint64_t w, uint64_t h, const PictureLimits& limits, std::string& problem) {
    if (w == 0 || h == 0) {
        problem = "it declares no pixels";
        return false;
    }
    if (w > uint64_t(limits.maxSide) || h > uint64_t(limits.maxSide) || w * h > limits.maxPixels) {
        problem = fmt::format("it declares {0}x{1} pixels, more than the limit of {2}x{2} ({3} pixels)", w, h,
                              limits.maxSide, limits.maxPixels);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- PNG

bool DecodePng(const uint8_t* bytes, size_t size, const PictureLimits& limits, int& w, int& h,
               std::vector<uint8_t>& rgba, std::string& problem) {
    // The header chunk comes first; its size is judged before libpng reads any further.
    auto be32 = [&](size_t at) {
        return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 3]);
    };
    if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0 && !WithinLimits(be32(16), be32(20), limits, problem))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        problem = image.message;
        return false;
    }
    if (!WithinLimits(image.width, image.height, limits, problem)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        problem = image.message;
        png_image_free(&image);
        rgba.clear();
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}

// ---------------------------------------------------------------- JPEG

// libjpeg reports errors by calling error_exit, which must not return: it jumps back here.
struct JpegErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// A progressive picture may hold any number of scans, each a pass over every pixel: a small file
// could keep the decoder busy for minutes. Real pictures have about ten.
constexpr int MAX_JPEG_SCANS = 100;

void JpegProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > MAX_JPEG_SCANS) {
        auto* errors = reinterpret_cast<JpegErrors*>(info->err);
        std::snprintf(errors->message, sizeof errors->message, "it holds more than %d scans", MAX_JPEG_SCANS);
        std::longjmp(errors->jump, 1);
    }
}

// The whole-picture coefficient buffers of a progressive picture, from its header: each component's
// 8x8 blocks (rounded up to its sampling factors) of 64 coefficients of two bytes.
uint64_t CoefficientBytes(const jpeg_decompress_struct& info) {
    int hMax = 1, vMax = 1;
    for (int c = 0; c < info.num_components; ++c) {
        hMax = std::max(hMax, info.comp_info[c].h_samp_factor);
        vMax = std::max(vMax, info.comp_info[c].v_samp_factor);
    }
    uint64_t total = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& comp = info.comp_info[c];
        const uint64_t h = std::max(1, comp.h_samp_factor), v = std::max(1, comp.v_samp_factor);
        const uint64_t wide = (uint64_t(info.image_width) * h + 8 * hMax - 1) / (8 * uint64_t(hMax)) + h;
        const uint64_t high = (uint64_t(info.image_height) * v + 8 * vMax - 1) / (8 * uint64_t(vMax)) + v;
        total += wide * high * DCTSIZE2 * sizeof(JCOEF);
    }
    return total;
}

// Everything that must survive the jump lives outside the function that calls setjmp.
struct JpegState {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
};

bool DecodeJpeg(const uint8_t* bytes, size_t size, const PictureLimits& limits, int& w, int& h,
                std::vector<uint8_t>& rgba, std::string& problem) {
    JpegState s;
    s.info.err = jpeg_std_error(&s.errors.mgr);
    s.errors.mgr.error_exit = JpegErrorExit;
    s.errors.mgr.output_message = [](j_common_ptr) {};  // warnings stay quiet
    s.errors.message[0] = '\0';
    if (setjmp(s.errors.jump)) {
        problem = s.errors.message[0] ? s.errors.message : "not a readable JPEG picture";
        if (s.errors.mgr.msg_code == JERR_NO_BACKING_STORE)
            problem = "it is a progressive JPEG whose decoding needs more working memory than a picture may take";
        jpeg_destroy_decompress(&s.info);
        rgba.clear();
        return false;
    }
    jpeg_create_decompress(&s.info);
    s.progress.progress_monitor = JpegProgress;
    s.info.progress = &s.progress;
    // Working memory beyond the picture itself (coefficients of progressive pictures).
    s.info.mem->max_memory_to_use = 64L << 20;
    jpeg_mem_src(&s.info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&s.info, TRUE);
    if (!WithinLimits(s.info.image_width, s.info.image_height, limits, problem)) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    // A progressive picture keeps every block's coefficients until its last scan (two bytes for each
    // sample of each component). A picture the limits allow gets that much working memory, so it is
    // never refused for want of a scratch file.
    if (s.info.progressive_mode) s.info.mem->max_memory_to_use += static_cast<long>(CoefficientBytes(s.info));
    s.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&s.info);
    const size_t stride = size_t(s.info.output_width) * 4;
    rgba.assign(stride * s.info.output_height, 0);
    while (s.info.output_scanline < s.info.output_height) {
        JSAMPROW row = rgba.data() + stride * s.info.output_scanline;
        jpeg_read_scanlines(&s.info, &row, 1);
    }
    w = static_cast<int>(s.info.output_width);
    h = static_cast<int>(s.info.output_height);
    jpeg_finish_decompress(&s.info);
    jpeg_destroy_decompress(&s.info);
    return true;
}

}  // namespace

// ---------------------------------------------------------------- the entry

bool DecodePicture(const uint8_t* bytes, size_t size, const PictureLimits& limits, int& width, int& height,
                   std::vector<uint8_t>& rgba, std::string& problem) {
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t JPEG_SIGNATURE[3] = {0xFF, 0xD8, 0xFF};
    rgba.clear();
    if (size >= 8 && std::memcmp(bytes, PNG_SIGNATURE, 8) == 0)
        return DecodePng(bytes, size, limits, width, height, rgba, problem);
    if (size >= 3 && std::memcmp(bytes, JPEG_SIGNATURE, 3) == 0)
        return DecodeJpeg(bytes, size, limits, width, height, rgba, problem);
    problem = "not a PNG or JPEG picture";
    return false;
}

}  // namespace engine::detail
