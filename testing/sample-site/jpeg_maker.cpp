#include "testing/sample-site/jpeg_maker.h"

#include "testing/sample-site/catalog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sample_site {
namespace {

// Standard luminance DC table; used for all three components.
constexpr std::array<std::uint8_t, 16> kDcBits = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<std::uint8_t, 12> kDcValues = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// Every block ends right after its DC value, so the AC table needs only end-of-block.
constexpr std::array<std::uint8_t, 16> kAcBits = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int kQuant = 16; // pixel = 128 + dc * kQuant / 8

struct Code {
    std::uint16_t bits = 0;
    int length = 0;
};

std::array<Code, 12> dcCodes()
{
    std::array<Code, 12> codes{};
    std::uint16_t code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < kDcBits[length - 1]; ++i)
            codes[kDcValues[k++]] = {code++, length};
        code <<= 1;
    }
    return codes;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void put(std::uint32_t bits, int length)
    {
        for (int i = length - 1; i >= 0; --i) {
            current_ = static_cast<std::uint8_t>((current_ << 1) | ((bits >> i) & 1U));
            if (++filled_ == 8)
                flushByte();
        }
    }
    void finish()
    {
        while (filled_ != 0)
            put(1, 1);
    }

private:
    void flushByte()
    {
        out_.push_back(static_cast<char>(current_));
        if (current_ == 0xFF)
            out_.push_back('\0'); // byte stuffing
        current_ = 0;
        filled_ = 0;
    }
    std::string& out_;
    std::uint8_t current_ = 0;
    int filled_ = 0;
};

void putWord(std::string& out, int value)
{
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
    out.push_back(static_cast<char>(value & 0xFF));
}

void putSegment(std::string& out, int marker, const std::string& payload)
{
    out.push_back('\xFF');
    out.push_back(static_cast<char>(marker));
    putWord(out, static_cast<int>(payload.size()) + 2);
    out += payload;
}

std::string huffmanTable(int tableClass, const std::uint8_t* bits, const std::uint8_t* values, int count)
{
    std::string payload(1, static_cast<char>(tableClass << 4));
    payload.append(reinterpret_cast<const char*>(bits), 16);
    payload.append(reinterpret_cast<const char*>(values), count);
    return payload;
}

struct Palette {
    double hue;
    double rings;
    double tilt;
};

// Luma and chroma of one block of the picture: soft rings over a tilted gradient.
std::array<int, 3> blockColour(const Palette& p, double x, double y)
{
    const double r = std::sqrt((x - 0.5) * (x - 0.5) + (y - 0.45) * (y - 0.45));
    const double luma = 0.55 + 0.3 * std::cos(r * p.rings) - 0.25 * (y * p.tilt);
    const double cb = 0.35 * std::cos(p.hue + x * 2.0);
    const double cr = 0.35 * std::sin(p.hue + y * 2.0);
    auto toDc = [](double v) { return static_cast<int>(std::lround(v * 63.0)); };
    return {toDc(std::clamp(luma, 0.0, 1.0) * 2.0 - 1.0), toDc(cb), toDc(cr)};
}

std::string padding(std::uint64_t seed, std::size_t length)
{
    std::string bytes(length, '\0');
    std::uint64_t state = mixBits(seed + 0x9e3779b97f4a7c15ULL);
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 8 == 0)
            state = mixBits(state + i);
        bytes[i] = static_cast<char>((state >> ((i % 8) * 8)) & 0xFF);
    }
    return bytes;
}

} // namespace

std::string makeJpeg(int width, int height, std::uint64_t seed, std::size_t targetBytes, const std::string& comment)
{
    std::string out("\xFF\xD8", 2);
    putSegment(out, 0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));

    std::string quant(1, '\0');
    quant.append(64, static_cast<char>(kQuant));
    putSegment(out, 0xDB, quant);

    std::string frame;
    frame.push_back(8);
    putWord(frame, height);
    putWord(frame, width);
    frame.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        frame.push_back(static_cast<char>(c));
        frame.push_back(0x11);
        frame.push_back(0);
    }
    putSegment(out, 0xC0, frame);
    putSegment(out, 0xC4, huffmanTable(0, kDcBits.data(), kDcValues.data(), 12));
    const std::uint8_t eob = 0;
    putSegment(out, 0xC4, huffmanTable(1, kAcBits.data(), &eob, 1));

    std::string scan;
    scan.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        scan.push_back(static_cast<char>(c));
        scan.push_back(0);
    }
    scan.append("\x00\x3F\x00", 3);

    std::string entropy;
    {
        BitWriter bits(entropy);
        const auto codes = dcCodes();
        const std::uint64_t h = mixBits(seed);
        const Palette palette{static_cast<double>(h % 628) / 100.0, 6.0 + static_cast<double>((h >> 16) % 14),
                              static_cast<double>((h >> 32) % 100) / 100.0};
        const int blocksX = (width + 7) / 8;
        const int blocksY = (height + 7) / 8;
        std::array<int, 3> previous{0, 0, 0};
        for (int by = 0; by < blocksY; ++by) {
            for (int bx = 0; bx < blocksX; ++bx) {
                const auto colour = blockColour(palette, (bx + 0.5) / blocksX, (by + 0.5) / blocksY);
                for (int c = 0; c < 3; ++c) {
                    const int diff = colour[c] - previous[c];
                    previous[c] = colour[c];
                    int magnitude = diff < 0 ? -diff : diff;
                    int category = 0;
                    while (magnitude > 0) {
                        ++category;
                        magnitude >>= 1;
                    }
                    bits.put(codes[category].bits, codes[category].length);
                    if (category > 0) {
                        const int value = diff > 0 ? diff : diff + (1 << category) - 1;
                        bits.put(static_cast<std::uint32_t>(value), category);
                    }
                    bits.put(0, 1); // end of block
                }
            }
        }
        bits.finish();
    }

    // Fill up to the wished size with comment segments placed before the scan; the
    // comment naming the picture comes last and absorbs a remainder too small for a segment.
    std::string label = comment;
    const std::size_t fixed = out.size() + (label.size() + 4) + (scan.size() + 4) + entropy.size() + 2;
    std::size_t missing = targetBytes > fixed ? targetBytes - fixed : 0;
    std::uint64_t part = 0;
    while (missing >= 4) {
        const std::size_t payload = std::min<std::size_t>(missing - 4, 65533);
        putSegment(out, 0xFE, padding(seed * 131 + part++, payload));
        missing -= payload + 4;
    }
    label.append(missing, ' ');
    putSegment(out, 0xFE, label);
    putSegment(out, 0xDA, scan);
    out += entropy;
    out.append("\xFF\xD9", 2);
    return out;
}

} // namespace sample_site
