#include "tools/levelcompiler/BlockMaterials.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/levelcompiler/LevelSource.h"

namespace LevelCompiler {

namespace {

std::string Hex(std::array<float, 4> c, float factor) {
    auto byte = [&](float v) { return static_cast<int>(std::lround(std::clamp(v * factor, 0.0f, 1.0f) * 255.0f)); };
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(c[0]), byte(c[1]), byte(c[2]));
    return text;
}

}  // namespace

std::string BlockMaterials::StorePath(const std::string& hex) { return std::string(FOLDER) + "/" + hex; }

engine::Json BlockMaterials::Document(const std::array<float, 4>& colour) {
    engine::Json doc = engine::Json::object();
    doc["shader"] = "Wirebuild/SixColor";
    doc["color"] = Hex(colour, 1.0f);
    engine::Json colours = engine::Json::object();
    colours["_ColorUP"] = Hex(colour, 1.0f);
    colours["_ColorUP_Low"] = Hex(colour, 0.86f);
    colours["_ColorLeft"] = Hex(colour, 0.84f);
    colours["_ColorLeft_Low"] = Hex(colour, 0.70f);
    colours["_ColorRight"] = Hex(colour, 0.72f);
    colours["_ColorRight_Low"] = Hex(colour, 0.60f);
    doc["colors"] = colours;
    engine::Json floats = engine::Json::object();
    floats["_GradientLow"] = 0;
    floats["_GradientHigh"] = 20;
    doc["floats"] = floats;
    return doc;
}

bool WriteFileAtomically(const std::string& file, const std::string& text, std::string& error) {
    namespace fs = std::filesystem;
    if (std::optional<std::string> old = ReadTextFile(file); old && *old == text) return true;
    std::error_code ec;
    if (fs::path parent = fs::path(file).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    const std::string temp = file + ".writing";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            error = temp + " cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        error = file + " cannot be replaced: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace LevelCompiler
