/*
 * Draws a deterministic photo-like landscape as RGB bytes from a photo seed and a user style.
 * sceneOf draws the scene's choices from two generators: one fed by the style, for each user's
 * grading and favourites, and one fed by the seed, for land, light, sun, clouds and coast. Painter
 * precomputes per-column ridge and beach heights, the buildings, a coarse sky grid and a
 * colour-grade matrix in its constructor; at() then composes each sample from hills, buildings,
 * sky, sun, stars, water and sand. Coordinates are scaled so that the short side spans one unit
 * centred on 0, with y growing downwards. drawScene supersamples small frames and converts the
 * averages to bytes.
 */
#include "testing/sample-site/scene.h"

#include "testing/sample-site/catalog.h"

#include <algorithm>
#include <cmath>

namespace sample_site {
namespace {

// Linear colour channels, nominally 0..1. Sums may go past 1 until toByte clamps them.
struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
};
Colour operator+(Colour a, Colour b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
Colour operator-(Colour a, Colour b)
{
    return {a.r - b.r, a.g - b.g, a.b - b.b};
}
Colour operator*(Colour a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}
Colour mix(Colour a, Colour b, double t)
{
    return a + (b - a) * t;
}
Colour rgb(int r, int g, int b)
{
    return {r / 255.0, g / 255.0, b / 255.0};
}

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}
// Smoothstep: 0 below 0, 1 above 1, with flat ends. For example 0.5 gives 0.5 and 0.25 gives
// 0.15625.
double smooth(double t)
{
    t = clamp01(t);
    return t * t * (3 - 2 * t);
}

// std::floor is a library call on the x86-64 baseline, and it runs several times a pixel.
double floorOf(double x)
{
    // The cast truncates towards zero, so for negative non-integers one is taken off: -1.3 gives
    // -1, which is above -1.3, so the result is -2; 2.7 gives 2.
    const auto whole = static_cast<double>(static_cast<std::int64_t>(x));
    return whole > x ? whole - 1 : whole;
}

double unit(std::uint64_t bits)
{
    // Keeps the top 53 bits, as many as a double's mantissa holds, and scales them into [0, 1).
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

// A value in [0, 1) fixed by the seed and an integer grid point; the same inputs always give the
// same value.
double lattice(std::uint64_t seed, std::int64_t i, std::int64_t j)
{
    return unit(mixBits(seed ^ (static_cast<std::uint64_t>(i) * 0x9E3779B97F4A7C15ULL) ^
                        (static_cast<std::uint64_t>(j) * 0xC2B2AE3D27D4EB4FULL)));
}

// Value noise: lattice values at the neighbouring integers are blended with smoothstep weights, so
// the result stays in [0, 1) and is continuous in x.
double noise1(std::uint64_t seed, double x)
{
    const double cell = floorOf(x);
    const auto i = static_cast<std::int64_t>(cell);
    const double f = x - cell;
    return lattice(seed, i, 0) + (lattice(seed, i + 1, 0) - lattice(seed, i, 0)) * (f * f * (3 - 2 * f));
}

// The same blend in two dimensions: along x on rows j and j + 1, then between those rows along y.
double noise2(std::uint64_t seed, double x, double y)
{
    const double cellX = floorOf(x);
    const double cellY = floorOf(y);
    const auto i = static_cast<std::int64_t>(cellX);
    const auto j = static_cast<std::int64_t>(cellY);
    const double fx = x - cellX;
    const double fy = y - cellY;
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    const double top = lattice(seed, i, j) + (lattice(seed, i + 1, j) - lattice(seed, i, j)) * sx;
    const double bottom = lattice(seed, i, j + 1) + (lattice(seed, i + 1, j + 1) - lattice(seed, i, j + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Octaves of noise, each twice as fine and half as strong; answers 0..1.
double fbm1(std::uint64_t seed, double x, int octaves)
{
    // Dividing by the summed weights keeps the result in 0..1; with 5 octaves total is 1.9375.
    // Each octave gets its own seed, seed + o, so octaves do not repeat one another. Callers here
    // pass 3 to 5 octaves.
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o, x *= 2, weight *= 0.5) {
        sum += weight * noise1(seed + static_cast<std::uint64_t>(o), x);
        total += weight;
    }
    return sum / total;
}

double fbm2(std::uint64_t seed, double x, double y, int octaves)
{
    double sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o, x *= 2, y *= 2, weight *= 0.5) {
        sum += weight * noise2(seed + static_cast<std::uint64_t>(o), x, y);
        total += weight;
    }
    return sum / total;
}

// A small sequential generator: each next() mixes the advanced state. Every scene's choices depend
// on the order of the draws, so reordering or adding a draw changes the pictures made from every
// seed.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() { return state_ = mixBits(state_ + 0x9E3779B97F4A7C15ULL); }
    double uniform() { return unit(next()); }
    double between(double low, double high) { return low + (high - low) * uniform(); }
    // n must be positive; the result is in 0..n-1 by modulo.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }

private:
    std::uint64_t state_;
};

enum class Light { day, golden, dusk, night };
enum class Land { sea, hills, coast, city };

struct Palette {
    Colour zenith, middle, horizon, sun, cloudLit, cloudShade, water, sand;
    Colour hills[3]; // far, middle, near
    Colour building;
};

// Colours per light; land only matters at night, where a city lifts the lower sky.
Palette paletteOf(Light light, Land land)
{
    switch (light) {
    case Light::day:
        return {rgb(30, 88, 180),   rgb(88, 148, 218),  rgb(182, 212, 238),
                rgb(255, 252, 238), rgb(252, 252, 255), rgb(160, 172, 194),
                rgb(22, 76, 116),   rgb(226, 204, 162), {rgb(104, 134, 128), rgb(76, 114, 64), rgb(52, 94, 40)},
                rgb(126, 134, 150)};
    case Light::golden:
        return {rgb(50, 72, 140),   rgb(200, 140, 128), rgb(255, 186, 104),
                rgb(255, 226, 160), rgb(255, 196, 140), rgb(116, 88, 116),
                rgb(58, 50, 72),    rgb(206, 156, 112), {rgb(156, 112, 104), rgb(94, 70, 62), rgb(44, 38, 32)},
                rgb(96, 74, 72)};
    case Light::dusk:
        return {rgb(20, 26, 76),    rgb(112, 76, 140),  rgb(242, 134, 112),
                rgb(255, 170, 120), rgb(236, 130, 130), rgb(58, 48, 88),
                rgb(28, 26, 58),    rgb(120, 92, 104),  {rgb(98, 72, 106), rgb(50, 42, 72), rgb(22, 20, 34)},
                rgb(40, 38, 62)};
    case Light::night:
        break;
    }
    const bool city = land == Land::city;
    return {rgb(3, 5, 18),
            city ? rgb(28, 26, 56) : rgb(10, 16, 42),
            city ? rgb(92, 66, 74) : rgb(30, 38, 72),
            rgb(238, 238, 222),
            rgb(48, 50, 66),
            rgb(16, 18, 30),
            rgb(4, 8, 20),
            rgb(30, 28, 32),
            {rgb(24, 28, 46), rgb(12, 14, 24), rgb(6, 7, 12)},
            rgb(14, 15, 24)};
}

// left and right are in scene units. lit is the share of window lattice values below which a
// window is lit: 0 by day and golden light.
struct Building {
    double left, right, top;
    double cellWidth, lit;
    bool tower;
    std::uint64_t seed;
    Colour colour;
};

struct Scene {
    Light light = Light::day;
    Land land = Land::sea;
    Palette palette{};
    // Negative values put the horizon above the frame's centre.
    double horizon = 0;   // where the sky meets the water or the plain, downwards positive
    double waterline = 0; // the water starts below it (sea, coast, city)
    double sunX = 0, sunY = 0, sunRadius = 0, sunGlow = 0;
    bool sunDisc = false;
    double cloudCover = 0, cloudStretch = 1;
    bool beach = false;
    double beachAt = 0;
    int coastSide = 1;
    double hillScale = 1;
    std::uint64_t seed = 0;
    // The photographer's grading.
    Colour tint{1, 1, 1};
    double warmth = 0, saturation = 1, contrast = 1, fade = 0;
};

Scene sceneOf(std::uint64_t seed, std::uint64_t style)
{
    // look depends only on the style, so one user's photos share a grading and favourite land and
    // light; r below depends on the photo seed.
    Random look(mixBits(style ^ 0x5851F42D4C957F2DULL));
    const int favouriteLand = look.below(4);
    const int favouriteLight = look.below(4);
    Scene s;
    s.warmth = look.between(-0.03, 0.05);
    s.saturation = look.between(0.85, 1.25);
    s.contrast = look.between(0.95, 1.12);
    s.fade = look.uniform() < 0.3 ? look.between(0.02, 0.08) : 0.0;

    Random r(seed);
    s.seed = r.next();
    // 30% of photos take the user's favourite land, the rest draw one of the four. below(4) is
    // drawn only in the second case.
    s.land = static_cast<Land>(r.uniform() < 0.3 ? favouriteLand : r.below(4));
    // Most photos are taken by day; each photographer has a time they come back to.
    const double when = r.uniform();
    // when is drawn before the 20% favourite check, so it is consumed either way. Without the
    // favourite: below 0.4 is day, below 0.65 golden, below 0.8 dusk, and the rest night.
    s.light = r.uniform() < 0.2 ? static_cast<Light>(favouriteLight)
              : when < 0.4      ? Light::day
              : when < 0.65     ? Light::golden
              : when < 0.8      ? Light::dusk
                                : Light::night;
    if (s.land == Land::city && r.uniform() < 0.4)
        s.light = Light::night;
    s.palette = paletteOf(s.light, s.land);
    s.tint = {1 + r.between(-0.05, 0.05), 1 + r.between(-0.05, 0.05), 1 + r.between(-0.05, 0.05)};

    s.horizon = s.land == Land::hills ? r.between(-0.02, 0.2) : r.between(-0.1, 0.16);
    // In a city the water starts 0.012 below the horizon, leaving the quay band that buildings()
    // draws.
    s.waterline = s.land == Land::city ? s.horizon + 0.012 : s.horizon;
    s.sunX = r.between(-0.38, 0.38);
    switch (s.light) {
    case Light::day:
        s.sunY = s.horizon - r.between(0.32, 0.62);
        s.sunRadius = 0.03;
        s.sunGlow = 0.55;
        s.sunDisc = true;
        s.cloudCover = r.between(0.15, 0.6);
        break;
    case Light::golden:
        s.sunY = s.horizon - r.between(0.015, 0.12);
        s.sunRadius = 0.045;
        s.sunGlow = 1.0;
        s.sunDisc = true;
        s.cloudCover = r.between(0.25, 0.65);
        break;
    case Light::dusk:
        // At dusk the sun sits just below the horizon, with no disc and radius 0; only its glow
        // lights the sky.
        s.sunY = s.horizon + 0.05;
        s.sunGlow = 0.8;
        s.cloudCover = r.between(0.2, 0.6);
        break;
    case Light::night:
        // The moon is the sun fields with a smaller disc. Away from cities there is always a moon,
        // while a city has one 60% of the time, drawn only then.
        s.sunDisc = s.land != Land::city || r.uniform() < 0.6; // a moonless night at sea is black
        s.sunY = s.horizon - r.between(0.18, 0.42);
        s.sunRadius = 0.022;
        s.sunGlow = s.sunDisc ? 0.25 : 0.0;
        s.cloudCover = r.between(0.0, 0.4);
        break;
    }
    // Multiplies the cloud noise's y frequency in paintSky, so clouds come out wider than tall.
    s.cloudStretch = r.between(2.0, 4.0);
    s.beach = s.land == Land::sea && r.uniform() < 0.5;
    // The beach edge lies 0.26..0.4 below the waterline and takes effect only when beach is set
    // (sea land only).
    s.beachAt = s.waterline + r.between(0.26, 0.4);
    s.coastSide = r.uniform() < 0.5 ? -1 : 1;
    s.hillScale = r.between(0.7, 1.3);
    return s;
}

// Draws one frame of samples; the caller averages them down to pixels.
class Painter {
public:
    // The constructor's steps each fill tables that at() reads, so at() is only valid once all of
    // them have run. For 1080x1350, short_ is 1080, left_ is -0.5, top_ is -0.625 and pixel_ is
    // 1/1080.
    Painter(const Scene& scene, int width, int height) : s_(scene), width_(width), height_(height)
    {
        short_ = std::min(width, height);
        left_ = -0.5 * width / short_;
        top_ = -0.5 * height / short_;
        pixel_ = 1.0 / short_;
        // A point of light a pixel wide in a large picture is mostly lost in a thumbnail.
        points_ = std::min(1.0, 3.0 / (1080 * pixel_));
        layColumns();
        layBuildings();
        paintSky();
        layGrade();
    }

    // Sample centres sit half a pixel in from the cell edges. The hills scene has no water, so
    // anything not under a ridge is sky.
    Colour at(int column, int row) const
    {
        const double x = left_ + (column + 0.5) * pixel_;
        const double y = top_ + (row + 0.5) * pixel_;
        Colour c;
        if (s_.land == Land::hills) {
            c = hills(x, y, column, 3);
            if (c.r < 0)
                c = upper(x, y, column, true);
        } else if (y > s_.waterline) {
            c = s_.beach && y > beach_[column] ? sand(x, y, column) : water(x, y);
        } else {
            c = upper(x, y, column, true);
        }
        return grade(c, x, y);
    }

private:
    // Clamped to 0..width_-1, because the water's reflection asks for columns shifted past the
    // frame's edges.
    int columnOf(double x) const { return std::clamp(static_cast<int>(floorOf((x - left_) / pixel_)), 0, width_ - 1); }

    // Computed once per column rather than per sample, because ridge and beach heights depend on x
    // alone.
    void layColumns()
    {
        const double heights[3] = {0.07, 0.12, 0.19};
        const double bases[3] = {0.0, 0.07, 0.2};
        const double frequencies[3] = {4.5, 2.6, 1.5};
        for (auto& ridge : ridges_)
            ridge.resize(static_cast<std::size_t>(width_));
        beach_.resize(static_cast<std::size_t>(width_));
        for (int c = 0; c < width_; ++c) {
            const double x = left_ + (c + 0.5) * pixel_;
            for (int i = 0; i < 3; ++i) {
                // The ridges run far, middle, near: each nearer one is taller, coarser in detail
                // and based lower. A ridge's y is its base minus the rise, since up is negative.
                double rise = heights[i] * s_.hillScale * fbm1(s_.seed + 10 * i, x * frequencies[i] + 7.3 * i, 5);
                double base = s_.horizon + bases[i];
                if (s_.land == Land::coast) {
                    // A headland on one side, islands fading out towards the other.
                    rise *= 1.4 * smooth((s_.coastSide * x + 0.15) / 0.6);
                    base = s_.horizon + 0.002;
                }
                if (i == 2)
                    rise += 0.006 * noise1(s_.seed + 99, x * 160); // a tree line on the nearest hill
                ridges_[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] = base - rise;
            }
            // The beach edge wanders by up to ±0.025 around beachAt.
            beach_[static_cast<std::size_t>(c)] = s_.beachAt + 0.05 * (fbm1(s_.seed + 40, x * 2.5, 3) - 0.5);
        }
    }

    // Lays two rows (back, then front) edge to edge from 0.1 left of the frame to 0.1 right of it,
    // so each row has at least one building and no gaps. Then, for each column, it stores the
    // index of the first building whose right edge lies past the column's centre. Both rows are
    // sorted by x, so one forward sweep per row suffices.
    void layBuildings()
    {
        if (s_.land != Land::city)
            return;
        Random r(s_.seed + 77);
        const double right = -left_ + 0.1;
        for (int row = 0; row < 2; ++row) {
            auto& list = row == 0 ? back_ : front_;
            for (double x = left_ - 0.1; x < right;) {
                Building b{};
                b.left = x;
                b.right = x + (row == 0 ? r.between(0.04, 0.1) : r.between(0.028, 0.075));
                b.tower = r.uniform() < 0.12;
                const double rise =
                    b.tower ? r.between(0.24, 0.42) : (row == 0 ? r.between(0.1, 0.3) : r.between(0.05, 0.2));
                b.top = s_.horizon - rise;
                b.cellWidth = r.between(0.009, 0.015);
                b.lit = s_.light == Light::night  ? r.between(0.15, 0.7)
                        : s_.light == Light::dusk ? r.between(0.05, 0.35)
                                                  : 0;
                b.seed = r.next();
                // Back buildings are darker and lifted towards the horizon colour, which reads as
                // haze behind the front row.
                const Colour haze = row == 0 ? s_.palette.horizon * 0.35 : Colour{};
                b.colour = s_.palette.building * (row == 0 ? 0.65 * r.between(0.8, 1.2) : r.between(0.8, 1.25)) + haze;
                x = b.right;
                list.push_back(b);
            }
        }
        frontAt_.resize(static_cast<std::size_t>(width_));
        backAt_.resize(static_cast<std::size_t>(width_));
        std::size_t front = 0, back = 0;
        for (int c = 0; c < width_; ++c) {
            const double x = left_ + (c + 0.5) * pixel_;
            while (front + 1 < front_.size() && front_[front].right <= x)
                ++front;
            while (back + 1 < back_.size() && back_[back].right <= x)
                ++back;
            frontAt_[static_cast<std::size_t>(c)] = front;
            backAt_[static_cast<std::size_t>(c)] = back;
        }
    }

    // The sky changes slowly, so it is worked out on a coarse grid and read back smoothly:
    // a fixed number of points across the short side, whatever the frame's size. The grid
    // reaches high enough for the water's reflection of the sky too.
    void paintSky()
    {
        // Frames under 400 samples on the short side use a 1/48 grid (octaves 4) instead of 1/96
        // (octaves 5); step_ never gets finer than a pixel.
        const bool small = short_ < 400;
        step_ = std::max(pixel_, small ? 1.0 / 48 : 1.0 / 96);
        const int octaves = small ? 4 : 5; // finer ones would fall between the points
        const double bottom = -top_;
        // The top is the higher of the frame top and the frame bottom mirrored across the
        // waterline, so reflections of the lowest water have sky to read. One step of slack is
        // added.
        skyTop_ = std::min(top_, s_.waterline - (bottom - s_.waterline)) - step_;
        skyLeft_ = left_ - 0.1;
        // The grid spans 0.1 beyond both sides, as the buildings do, plus two points so that the
        // bilinear reads in sky() have a right and lower neighbour.
        skyColumns_ = static_cast<int>((-left_ + 0.1 - skyLeft_) / step_) + 2;
        skyRows_ = static_cast<int>((s_.horizon + step_ - skyTop_) / step_) + 2;
        std::vector<double> clouds(static_cast<std::size_t>(skyColumns_ * skyRows_));
        // With no cloud cover the zero-filled values are left as they are, and skyPoint returns
        // before using them.
        if (s_.cloudCover > 0)
            for (int j = 0; j < skyRows_; ++j)
                for (int i = 0; i < skyColumns_; ++i)
                    clouds[static_cast<std::size_t>(j * skyColumns_ + i)] =
                        fbm2(s_.seed + 20, (skyLeft_ + i * step_) * 2.2, (skyTop_ + j * step_) * 2.2 * s_.cloudStretch,
                             octaves);
        // A cloud is lit where it thins out upwards: compare with the point a little above.
        const int shadeRows = std::max(1, static_cast<int>(0.036 / step_ + 0.5));
        sky_.resize(clouds.size());
        for (int j = 0; j < skyRows_; ++j)
            for (int i = 0; i < skyColumns_; ++i) {
                const double n = clouds[static_cast<std::size_t>(j * skyColumns_ + i)];
                const double above = clouds[static_cast<std::size_t>(std::max(0, j - shadeRows) * skyColumns_ + i)];
                sky_[static_cast<std::size_t>(j * skyColumns_ + i)] =
                    skyPoint(skyLeft_ + i * step_, skyTop_ + j * step_, n, above);
            }
    }

    struct SkyPoint {
        Colour colour;
        double cloud = 0;
    };

    // u runs from 0 at the horizon to 1 at 0.8 above it. The first quarter blends horizon into
    // middle, the rest middle into zenith. Glow falls off with squared distance from the sun, and
    // golden and dusk skies add a broad band that fades out by u = 0.35.
    SkyPoint skyPoint(double x, double y, double n, double above) const
    {
        const Palette& p = s_.palette;
        const double u = clamp01((s_.horizon - y) / 0.8);
        Colour c =
            u < 0.25 ? mix(p.horizon, p.middle, smooth(u / 0.25)) : mix(p.middle, p.zenith, smooth((u - 0.25) / 0.75));
        const double dx = x - s_.sunX;
        const double dy = y - s_.sunY;
        const double d2 = dx * dx + dy * dy;
        double glow = s_.sunGlow * (0.3 / (1 + d2 * 8) + 0.55 / (1 + d2 * 160));
        if (s_.light == Light::golden || s_.light == Light::dusk)
            glow += 0.45 * s_.sunGlow / (1 + dx * dx * 5) * (1 - smooth(u / 0.35));
        const Colour light = p.sun * glow;
        SkyPoint point{c + light, 0};
        if (s_.cloudCover <= 0)
            return point;
        // Cloud starts where n passes 1 - cover and is full 0.14 above that; with cover 0.4 that
        // is n from 0.6 to 0.74. The second factor thins clouds to nothing just above the horizon.
        const double density = smooth((n - (1 - s_.cloudCover)) / 0.14) * smooth((u - 0.015) / 0.12);
        if (density <= 0)
            return point;
        // A cloud denser here than a few rows above thins upwards, which counts as lit; a positive
        // difference pushes the mix towards cloudLit from 0.55.
        const Colour cloud = mix(p.cloudShade, p.cloudLit, clamp01(0.55 + (n - above) * 5)) + light * 0.6;
        point.colour = mix(point.colour, cloud, 0.93 * density);
        point.cloud = density;
        return point;
    }

    SkyPoint sky(double x, double y) const
    {
        // Clamped to just under the last index, so i + 1 and j + 1 stay inside the grid even for
        // points outside it.
        const double gx = std::clamp((x - skyLeft_) / step_, 0.0, skyColumns_ - 1.001);
        const double gy = std::clamp((y - skyTop_) / step_, 0.0, skyRows_ - 1.001);
        const int i = static_cast<int>(gx);
        const int j = static_cast<int>(gy);
        const double fx = gx - i;
        const double fy = gy - j;
        const SkyPoint& a = sky_[static_cast<std::size_t>(j * skyColumns_ + i)];
        const SkyPoint& b = sky_[static_cast<std::size_t>(j * skyColumns_ + i + 1)];
        const SkyPoint& c = sky_[static_cast<std::size_t>((j + 1) * skyColumns_ + i)];
        const SkyPoint& d = sky_[static_cast<std::size_t>((j + 1) * skyColumns_ + i + 1)];
        const Colour top = mix(a.colour, b.colour, fx);
        const Colour bottom = mix(c.colour, d.colour, fx);
        const double cloudTop = a.cloud + (b.cloud - a.cloud) * fx;
        const double cloudBottom = c.cloud + (d.cloud - c.cloud) * fx;
        return {mix(top, bottom, fy), cloudTop + (cloudBottom - cloudTop) * fy};
    }

    // Everything above the water or the plain: sky, sun or moon, stars, hills, buildings.
    Colour upper(double x, double y, int column, bool stars) const
    {
        // A coast has only the far two ridge layers; the nearest would cover the water.
        if (s_.land == Land::coast) {
            const Colour land = hills(x, y, column, 2);
            if (land.r >= 0)
                return land;
        }
        if (s_.land == Land::city) {
            const Colour city = buildings(x, y, column);
            if (city.r >= 0)
                return city;
        }
        const SkyPoint point = sky(x, y);
        Colour c = point.colour;
        if (s_.sunDisc) {
            const double dx = x - s_.sunX;
            const double dy = y - s_.sunY;
            const double reach = s_.sunRadius + 2 * pixel_;
            // A cheap box test skips the square root for most samples. The edge is softened over
            // 1.5 pixels, and clouds in front dim the disc by up to 70%.
            if (dx > -reach && dx < reach && dy > -reach && dy < reach) {
                const double d = std::sqrt(dx * dx + dy * dy);
                const double edge = clamp01((s_.sunRadius - d) / (1.5 * pixel_) + 0.5);
                c = mix(c, s_.palette.sun * 1.08, edge * (1 - 0.7 * point.cloud));
            }
        }
        // Reflections pass stars as false. Stars fade out over 0.3 above the horizon and behind
        // clouds.
        if (stars && s_.light == Light::night && y < s_.horizon)
            c = c + starAt(x, y) * ((1 - point.cloud) * smooth((s_.horizon - y) / 0.3));
        return c;
    }

    Colour starAt(double x, double y) const
    {
        // One star candidate per 1/220 cell, where the cell's lattice value is at most 0.012. It
        // is placed 0.2..0.8 across the cell and at mid-height, fades over about 1.2 pixels, and
        // lower values give 0.35 up to full brightness.
        constexpr double cell = 1.0 / 220;
        const double gx = x / cell;
        const double gy = y / cell;
        const double ix = floorOf(gx);
        const double iy = floorOf(gy);
        const double h = lattice(s_.seed + 30, static_cast<std::int64_t>(ix), static_cast<std::int64_t>(iy));
        if (h > 0.012)
            return {};
        const double px =
            0.2 + 0.6 * lattice(s_.seed + 31, static_cast<std::int64_t>(ix), static_cast<std::int64_t>(iy));
        const double dx = (gx - ix - px) * cell;
        const double dy = (gy - iy - 0.5) * cell;
        const double d = std::sqrt(dx * dx + dy * dy) / pixel_;
        return rgb(235, 238, 255) * (points_ * clamp01(1.2 - d) * (0.35 + 0.65 * (h / 0.012)));
    }

    // The nearest of `layers` hills that covers the point, or r < 0 for none.
    Colour hills(double x, double y, int column, int layers) const
    {
        // Tried from the nearest layer outwards; the first ridge at or above the point covers it.
        // -1 in r tells callers that no hill covers the point.
        for (int i = layers - 1; i >= 0; --i) {
            const double ridge = ridges_[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
            if (y < ridge)
                continue;
            const double haze[3] = {0.55, 0.3, 0.06};
            Colour c = mix(s_.palette.hills[i], s_.palette.horizon, haze[i]);
            // Darkens from 1.1 at the ridge to 0.8 at 0.14 below it. At golden light and dusk a
            // rim within 0.01 below the ridge catches the sun.
            const double depth = clamp01((y - ridge) / 0.14);
            c = c * (1.1 - 0.3 * depth);
            if (s_.light == Light::golden || s_.light == Light::dusk)
                c = c + s_.palette.sun * (0.12 * (1 - smooth((y - ridge) / 0.01)));
            if (i == 2) {
                const double grain = lattice(s_.seed + 50, static_cast<std::int64_t>(floorOf(x * 420)),
                                             static_cast<std::int64_t>(floorOf(y * 420)));
                c = c * (0.94 + 0.12 * grain);
            }
            if (s_.light == Light::night && i > 0)
                c = c + lightsAt(x, y, i) * (1.0 - 0.5 * (2 - i));
            return c;
        }
        return {-1, -1, -1};
    }

    // Scattered house lights on a hill at night.
    Colour lightsAt(double x, double y, int layer) const
    {
        // One possible light per 1/160 cell, where the lattice value is at most 0.004, centred in
        // the cell and about 1.6 pixels wide.
        constexpr double cell = 1.0 / 160;
        const auto ix = static_cast<std::int64_t>(floorOf(x / cell));
        const auto iy = static_cast<std::int64_t>(floorOf(y / cell));
        const std::uint64_t seed = s_.seed + 60 + static_cast<std::uint64_t>(layer);
        if (lattice(seed, ix, iy) > 0.004)
            return {};
        const double dx = x - (static_cast<double>(ix) + 0.5) * cell;
        const double dy = y - (static_cast<double>(iy) + 0.5) * cell;
        const double d = std::sqrt(dx * dx + dy * dy) / pixel_;
        return rgb(255, 200, 120) * (points_ * clamp01(1.6 - d));
    }

    Colour buildings(double x, double y, int column) const
    {
        if (y > s_.horizon) {
            // The quay along the water, with its lamps.
            Colour c = s_.palette.building * 0.55;
            if (s_.light == Light::night || s_.light == Light::dusk) {
                const double lamp = std::fmod(x + 10, 0.045) / 0.045;
                c = c + rgb(255, 170, 80) * (0.7 * clamp01(1 - std::abs(lamp - 0.5) * 12) *
                                             clamp01(1 - std::abs(y - s_.horizon - 0.004) / (2 * pixel_)));
            }
            return c;
        }
        // The front row is checked first, since it covers the back row; the back row shows only
        // above the front roof.
        const Building& front = front_[frontAt_[static_cast<std::size_t>(column)]];
        if (y >= front.top)
            return facade(front, x, y, 1.0);
        const Building& back = back_[backAt_[static_cast<std::size_t>(column)]];
        if (y >= back.top)
            return facade(back, x, y, 0.6);
        if (s_.light == Light::night && front.tower) {
            // The red light on a tower's roof.
            const double dx = (x - 0.5 * (front.left + front.right)) / pixel_;
            const double dy = (y - front.top + 2.5 * pixel_) / pixel_;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Only frames where points stay bright enough get the roof light, 2.5 pixels above the
            // front roof's middle, so thumbnails do not show a stray red pixel.
            if (d < 3 && points_ > 0.5)
                return mix(sky(x, y).colour, rgb(255, 40, 30), points_ * clamp01(2.2 - d));
        }
        return {-1, -1, -1};
    }

    Colour facade(const Building& b, double x, double y, double strength) const
    {
        // Brightness runs from 0.9 at the left edge to 1.1 at the right, and golden light adds sun
        // towards the right.
        Colour c = b.colour * (0.9 + 0.2 * (x - b.left) / (b.right - b.left));
        if (s_.light == Light::golden)
            c = c + s_.palette.sun * (0.18 * strength * clamp01((x - b.left) / (b.right - b.left)));
        const double margin = b.cellWidth * 0.8;
        const double cellHeight = b.cellWidth * 1.4;
        const double lx = x - b.left - margin;
        const double ly = y - b.top - margin;
        // Window columns are the whole cells that fit between margins of 0.8 cell width on each
        // side. Cells are 1.4 times as tall as wide, and only their middle (0.22..0.78 across,
        // 0.28..0.82 down) is glass.
        const double columns = floorOf((b.right - b.left - 2 * margin) / b.cellWidth);
        if (lx < 0 || ly < 0 || lx >= columns * b.cellWidth)
            return c;
        const double gx = lx / b.cellWidth;
        const double gy = ly / cellHeight;
        const double fx = gx - floorOf(gx);
        const double fy = gy - floorOf(gy);
        if (fx < 0.22 || fx > 0.78 || fy < 0.28 || fy > 0.82)
            return c;
        const auto ix = static_cast<std::int64_t>(gx);
        const auto iy = static_cast<std::int64_t>(gy);
        const double h = lattice(b.seed, ix, iy);
        // Windows whose lattice value lies below lit are lit, brighter as it nears lit. The second
        // value picks warm (below 0.6), cool (to 0.85) or dim amber.
        if (h < b.lit) {
            const double kind = lattice(b.seed + 1, ix, iy);
            const Colour lamp = kind < 0.6 ? rgb(255, 204, 128) : kind < 0.85 ? rgb(214, 228, 255) : rgb(190, 140, 90);
            return mix(c, lamp, strength * (0.65 + 0.35 * h / b.lit));
        }
        // Unlit glass shows a little of the sky.
        return mix(c * 0.7, s_.palette.middle, 0.18);
    }

    Colour water(double x, double y) const
    {
        // t is the depth below the waterline. 1 / (t + 0.012) acts as distance, about 83 at the
        // waterline and 1.95 at t = 0.5, so waves near the horizon are compressed and nearer ones
        // grow.
        const double t = y - s_.waterline;
        const double distance = 1 / (t + 0.012);
        const double wave = noise2(s_.seed + 70, x * distance * 0.4, distance * 0.9);
        const double dx = (wave - 0.5) * (0.006 + 0.05 * t);
        // The sample is mirrored across the waterline and shifted by the wave, so the sky and land
        // are reflected with ripples. Reflectivity falls from 0.78 at the waterline to 0.38 by t =
        // 0.6.
        const double mirrored = s_.waterline - t * (1 + 0.15 * (wave - 0.5));
        const Colour reflected = upper(x + dx, mirrored, columnOf(x + dx), false);
        const double reflect = 0.78 - 0.4 * smooth(t / 0.6);
        Colour c = mix(s_.palette.water, reflected, reflect) * (0.92 + 0.16 * wave);
        // A glitter path under a visible sun or moon above the horizon: it widens with depth and
        // lights only wave crests above 0.52, half as bright under the moon.
        if (s_.sunDisc && s_.sunY < s_.horizon) {
            const double across = (x - s_.sunX) / (0.015 + 0.25 * t);
            const double column = 1 / (1 + across * across);
            const double glitter = smooth((wave - 0.52) / 0.2);
            c = c + s_.palette.sun * (column * glitter * (s_.light == Light::night ? 0.45 : 0.8));
        }
        return c;
    }

    Colour sand(double x, double y, int column) const
    {
        // edge is the distance below the beach line. The sand brightens over 0.3, darkens as wet
        // sand within 0.03 of the water, and turns to foam within 0.007, which is dimmed at night.
        const double edge = y - beach_[static_cast<std::size_t>(column)];
        Colour c = s_.palette.sand * (0.9 + 0.25 * clamp01(edge / 0.3));
        const double grain = lattice(s_.seed + 80, static_cast<std::int64_t>(floorOf(x * 500)),
                                     static_cast<std::int64_t>(floorOf(y * 500)));
        c = c * (0.95 + 0.1 * grain);
        if (edge < 0.03)
            c = c * (0.8 + 0.2 * smooth(edge / 0.03)); // wet sand
        if (edge < 0.007)
            c = mix(c, rgb(245, 248, 250) * (s_.light == Light::night ? 0.2 : 1.0), 0.75 * (1 - edge / 0.007));
        return c;
    }

    // Vignette, then the photographer's tint, contrast, saturation, warmth and faded
    // blacks: all linear, so one matrix and an offset, worked out once.
    void layGrade()
    {
        // Each output channel is keep * contrast * Σ tint[in] * (saturation on its own channel +
        // (1 - saturation) * luma weight) * input, plus an offset. The offset fade + keep * (0.5 *
        // (1 - contrast) + warmth) makes contrast pivot on mid-grey, lifts blacks by fade, and
        // adds red against blue. With saturation 1, contrast 1, fade 0, tint 1 and warmth 0 the
        // grade is the identity.
        const double keep = 1 - s_.fade;
        const double lumaWeights[3] = {0.299, 0.587, 0.114};
        const double tint[3] = {s_.tint.r, s_.tint.g, s_.tint.b};
        for (int out = 0; out < 3; ++out) {
            for (int in = 0; in < 3; ++in) {
                const double own = out == in ? s_.saturation : 0.0;
                grade_[out][in] = keep * s_.contrast * tint[in] * (own + (1 - s_.saturation) * lumaWeights[in]);
            }
            const double warm = out == 0 ? s_.warmth : out == 2 ? -s_.warmth : 0.0;
            gradeOffset_[out] = s_.fade + keep * (0.5 * (1 - s_.contrast) + warm);
        }
    }

    Colour grade(Colour c, double x, double y) const
    {
        // The vignette darkens by 20% of the squared distance from the centre, capped at 1; for
        // example (0.5, 0.5) is scaled by 0.9.
        c = c * (1 - 0.2 * std::min(x * x + y * y, 1.0)); // a wide banner keeps its ends
        return {grade_[0][0] * c.r + grade_[0][1] * c.g + grade_[0][2] * c.b + gradeOffset_[0],
                grade_[1][0] * c.r + grade_[1][1] * c.g + grade_[1][2] * c.b + gradeOffset_[1],
                grade_[2][0] * c.r + grade_[2][1] * c.g + grade_[2][2] * c.b + gradeOffset_[2]};
    }

    // Holds a reference, so the Scene must outlive the Painter, as it does in drawScene.
    const Scene& s_;
    int width_;
    int height_;
    int short_;
    double left_, top_, pixel_, points_;
    std::vector<double> ridges_[3];
    std::vector<double> beach_;
    std::vector<Building> front_, back_;
    std::vector<std::size_t> frontAt_, backAt_;
    double step_ = 0, skyTop_ = 0, skyLeft_ = 0;
    int skyColumns_ = 0, skyRows_ = 0;
    std::vector<SkyPoint> sky_;
    double grade_[3][3] = {};
    double gradeOffset_[3] = {};
};

std::uint8_t toByte(double v)
{
    // Clamped to 0..1, then rounded to the nearest of 0..255.
    return static_cast<std::uint8_t>(clamp01(v) * 255 + 0.5);
}

} // namespace

// Returns width * height * 3 bytes, RGB, row by row from the top. The same seed and style always
// draw the same scene.
std::vector<std::uint8_t> drawScene(int width, int height, std::uint64_t seed, std::uint64_t style)
{
    const Scene scene = sceneOf(seed, style);
    // Small frames are drawn at twice the size and averaged, so windows and stars stay
    // soft points instead of flickering pixels.
    const int factor = std::min(width, height) < 120 ? 2 : 1;
    const Painter painter(scene, width * factor, height * factor);
    std::vector<std::uint8_t> rgbBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::vector<Colour> row(static_cast<std::size_t>(width));
    const double share = 1.0 / (factor * factor);
    for (int y = 0; y < height; ++y) {
        // row collects the factor x factor samples of each output pixel across the factor sample
        // rows that make up one output row.
        std::fill(row.begin(), row.end(), Colour{});
        for (int sy = 0; sy < factor; ++sy)
            for (int x = 0; x < width * factor; ++x)
                row[static_cast<std::size_t>(x / factor)] =
                    row[static_cast<std::size_t>(x / factor)] + painter.at(x, y * factor + sy) * share;
        std::uint8_t* out = rgbBytes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 3;
        for (const Colour& c : row) {
            *out++ = toByte(c.r);
            *out++ = toByte(c.g);
            *out++ = toByte(c.b);
        }
    }
    return rgbBytes;
}

} // namespace sample_site
