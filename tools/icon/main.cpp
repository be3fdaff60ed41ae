// icon: draws the game's icon, a small stack of blocks on a sky-blue tile (one block still a
// wireframe, the way every block starts), at every size a desktop asks for.
//   icon OUT_DIR          writes OUT_DIR/Wirebuild_<N>.png for N = 16 24 32 48 64 128 256 512
//   icon --web OUT_DIR    writes the web edition's icons: icon-192.png, icon-512.png and
//                         icon-maskable-512.png (the sky to every edge, the blocks inside the
//                         middle 80% circle a phone's mask keeps)
// (the shipped icons live in assets/Resources/Icon). Drawn on the CPU with 8x8 samples a pixel, so
// small sizes stay crisp and the same program writes the same bytes.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct V2 {
    double x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, double s) { return {a.x * s, a.y * s}; }

struct Rgba {
    double r, g, b, a;
};

Rgba Hex(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}

// One thing drawn: a convex polygon or a thick line, in a flat colour.
struct Shape {
    std::vector<V2> poly;  // convex, either winding
    V2 a{}, b{};
    double halfWidth = 0;  // > 0: the line a-b
    Rgba color;

    bool Covers(V2 p) const {
        if (halfWidth > 0) {
            V2 ab = b - a, ap = p - a;
            double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
            V2 d = ap - ab * t;
            return d.x * d.x + d.y * d.y <= halfWidth * halfWidth;
        }
        int sign = 0;
        for (size_t i = 0; i < poly.size(); ++i) {
            V2 e = poly[(i + 1) % poly.size()] - poly[i], q = p - poly[i];
            double c = e.x * q.y - e.y * q.x;
            int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    }
};

// The tile behind the blocks: a rounded square with a top-to-bottom sky gradient.
constexpr double TILE_MARGIN = 0.03, TILE_RADIUS = 0.2;

bool InTile(V2 p) {
    const double lo = TILE_MARGIN + TILE_RADIUS, hi = 1.0 - TILE_MARGIN - TILE_RADIUS;
    V2 c{std::clamp(p.x, lo, hi), std::clamp(p.y, lo, hi)};
    V2 d = p - c;
    return d.x * d.x + d.y * d.y <= TILE_RADIUS * TILE_RADIUS;
}

Rgba Sky(double y) {
    Rgba top = Hex(0x6FD0F6), bottom = Hex(0x2E8BD6);
    double t = std::clamp((y - TILE_MARGIN) / (1 - 2 * TILE_MARGIN), 0.0, 1.0);
    return {top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t, top.b + (bottom.b - top.b) * t, 1};
}

// An isometric cube at grid cell (x, y, z): +x runs right and down, +z left and down, +y up. The
// faces seen are the top, the +z side (left) and the +x side (right).
struct Palette {
    Rgba top, left, right;
};

struct Scene {
    std::vector<Shape> shapes;
    double s;  // edge length on the picture
    V2 origin;

    V2 P(double x, double y, double z) const {
        return origin + V2{(x - z) * 0.8660254 * s, (x + z) * 0.5 * s - y * s};
    }
    void SolidCube(int x, int y, int z, const Palette& c) {
        shapes.push_back({{P(x, y + 1, z), P(x + 1, y + 1, z), P(x + 1, y + 1, z + 1), P(x, y + 1, z + 1)}, {}, {}, 0, c.top});
        shapes.push_back({{P(x, y, z + 1), P(x + 1, y, z + 1), P(x + 1, y + 1, z + 1), P(x, y + 1, z + 1)}, {}, {}, 0, c.left});
        shapes.push_back({{P(x + 1, y, z), P(x + 1, y, z + 1), P(x + 1, y + 1, z + 1), P(x + 1, y + 1, z)}, {}, {}, 0, c.right});
    }
    // An unbuilt block: faint faces and light edges.
    void WireCube(int x, int y, int z, double edge) {
        Rgba face = Hex(0xFFFFFF, 0.16);
        SolidCube(x, y, z, {face, Hex(0xFFFFFF, 0.10), Hex(0xFFFFFF, 0.06)});
        const Rgba line = Hex(0xFFFFFF, 0.92);
        auto L = [&](V2 a, V2 b) { shapes.push_back({{}, a, b, edge, line}); };
        // The nine edges a viewer sees, plus the three hidden ones faintly.
        const V2 t0 = P(x, y + 1, z), t1 = P(x + 1, y + 1, z), t2 = P(x + 1, y + 1, z + 1), t3 = P(x, y + 1, z + 1);
        const V2 b1 = P(x + 1, y, z), b2 = P(x + 1, y, z + 1), b3 = P(x, y, z + 1), b0 = P(x, y, z);
        auto faint = [&](V2 a, V2 b) { shapes.push_back({{}, a, b, edge * 0.7, Hex(0xFFFFFF, 0.35)}); };
        faint(b0, b1);
        faint(b0, b3);
        faint(b0, t0);
        L(t0, t1), L(t1, t2), L(t2, t3), L(t3, t0);
        L(t1, b1), L(t2, b2), L(t3, b3);
        L(b1, b2), L(b2, b3);
    }
};

Scene Compose() {
    Scene sc;
    sc.s = 0.18;
    // The stack spans 2 cells each way: 3.46 s wide, 4 s tall, centred on the tile.
    sc.origin = {0.5, 0.5};
    const Palette mint{Hex(0xA6EBCB), Hex(0x5CC2A0), Hex(0x3C9E80)};
    const Palette coral{Hex(0xFFA27E), Hex(0xF0765A), Hex(0xCC5A42)};
    const Palette cream{Hex(0xFFF1CF), Hex(0xF2CF8C), Hex(0xD9AE66)};
    // Back to front: the lower layer, then the upper one.
    sc.SolidCube(0, 0, 0, mint);
    sc.SolidCube(1, 0, 0, mint);
    sc.SolidCube(0, 0, 1, cream);
    sc.SolidCube(1, 0, 1, mint);
    sc.SolidCube(0, 1, 0, coral);
    sc.SolidCube(1, 1, 0, cream);
    sc.WireCube(1, 1, 1, 0.012);
    return sc;
}

void Over(Rgba& dst, const Rgba& src) {
    const double a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return;
    dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
    dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
    dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
    dst.a = a;
}

// The share of the picture a maskable icon's blocks fit in: its mask may keep only the middle circle
// of 80% of the side.
constexpr double MASKABLE_SCALE = 0.8;

std::vector<uint8_t> Draw(const Scene& sc, int size, bool maskable = false) {
    constexpr int SS = 8;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums
            for (int sy = 0; sy < SS; ++sy)
                for (int sx = 0; sx < SS; ++sx) {
                    V2 p{(x + (sx + 0.5) / SS) / size, (y + (sy + 0.5) / SS) / size};
                    if (!maskable && !InTile(p)) continue;
                    Rgba c = Sky(p.y);
                    const V2 q = maskable ? V2{0.5, 0.5} + (p - V2{0.5, 0.5}) * (1.0 / MASKABLE_SCALE) : p;
                    for (const Shape& s : sc.shapes)
                        if (s.Covers(q)) Over(c, s.color);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            const double n = SS * SS;
            uint8_t* o = &px[(size_t(y) * size + x) * 4];
            const double alpha = a / n;
            auto channel = [&](double premul) {
                return static_cast<uint8_t>(std::lround(std::clamp(alpha > 0 ? premul / a : 0.0, 0.0, 1.0) * 255));
            };
            o[0] = channel(r), o[1] = channel(g), o[2] = channel(b);
            o[3] = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
        }
    return px;
}

}  // namespace

int main(int argc, char** argv) {
    const bool web = argc == 3 && std::string(argv[1]) == "--web";
    if (argc != 2 && !web) {
        std::fprintf(stderr, "usage: icon [--web] OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out(argv[web ? 2 : 1]);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    const Scene scene = Compose();
    struct Picture {
        std::string name;
        int size;
        bool maskable;
    };
    std::vector<Picture> pictures;
    if (web) pictures = {{"icon-192.png", 192, false}, {"icon-512.png", 512, false}, {"icon-maskable-512.png", 512, true}};
    else
        for (int size : {16, 24, 32, 48, 64, 128, 256, 512})
            pictures.push_back({"Wirebuild_" + std::to_string(size) + ".png", size, false});
    for (const Picture& pic : pictures) {
        std::vector<uint8_t> px = Draw(scene, pic.size, pic.maskable);
        const std::string path = (out / pic.name).string();
        if (!stbi_write_png(path.c_str(), pic.size, pic.size, 4, px.data(), pic.size * 4)) {
            std::fprintf(stderr, "icon: %s couldn't be written\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
