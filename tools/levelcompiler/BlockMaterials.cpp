/*
 * Derives a block material's JSON from one base colour and writes text files by way of a temporary
 * neighbour. Document takes its shades from Shade, which works on each channel alone and ignores
 * alpha. WriteFileAtomically compares first, then writes, then renames, so the target holds either
 * its old text or the complete new one.
 */
#include "tools/levelcompiler/BlockMaterials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

namespace {

// The colour darkened (factor below 1) or lightened toward white (above 1), as "#RRGGBB".
std::string Shade(std::array<float, 4> c, float factor) {
    auto byte = [&](float v) {
        // For a channel of 0.5, factor 0.72 gives 0.36 (byte 92), while 1.12 covers 12% of the way
        // to white, 0.56 (byte 143).
        v = factor <= 1.0f ? v * factor : v + (1.0f - v) * (factor - 1.0f);
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c[0]), byte(c[1]), byte(c[2]));
    return text;
}

}  // namespace

std::string BlockMaterials::StorePath(const std::string& hex) { return std::string(FOLDER) + "/" + hex; }

engine::Json BlockMaterials::Document(const std::array<float, 4>& colour) {
    // The shading of the game's other block materials: a lighter top, the colour itself on the
    // faces along x, a step darker along z, all deeper near the ground.
    engine::Json doc = engine::Json::object();
    doc["shader"] = "Wirebuild/SixColor";
    doc["color"] = Shade(colour, 1.0f);
    engine::Json colours = engine::Json::object();
    colours["_ColorUP"] = Shade(colour, 1.12f);
    colours["_ColorLeft"] = Shade(colour, 1.0f);
    colours["_ColorRight"] = Shade(colour, 0.86f);
    colours["_ColorUP_Low"] = Shade(colour, 0.72f);
    colours["_ColorLeft_Low"] = Shade(colour, 0.72f);
    colours["_ColorRight_Low"] = Shade(colour, 0.62f);
    doc["colors"] = colours;
    engine::Json floats = engine::Json::object();
    floats["_GradientLow"] = -1.0;
    floats["_GradientHigh"] = 6.0;
    doc["floats"] = floats;
    return doc;
}

bool WriteFileAtomically(const std::string& file, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    // Unchanged text leaves the file and its timestamp alone; a file that can't be read counts as
    // different.
    if (std::optional<std::string> old = ReadTextFile(file); old && *old == text) return true;
    std::error_code ec;
    if (fs::path parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    const std::string temp = file + ".writing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing before the test brings buffered write errors to light while the old file is
        // still untouched.
        out.flush();
        if (!out) {
            error = temp + " cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream's block has ended, so the temporary file is closed before it is moved; some
    // platforms refuse to rename an open file.
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is built before the removal below, which overwrites ec.
        error = file + " cannot be replaced: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace LevelCompiler
