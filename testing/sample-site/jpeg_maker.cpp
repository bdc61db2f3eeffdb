#include "testing/sample-site/jpeg_maker.h"

#include "testing/sample-site/catalog.h"
#include "testing/sample-site/scene.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace sample_site {
namespace {

constexpr int kQuality = 88; // as a site serves its photos; lowered only to meet a size
constexpr int kLowestQuality = 5;

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Collects the encoding in a string the caller owns.
struct Destination {
    jpeg_destination_mgr manager;
    std::string* out;
    JOCTET buffer[16384];
};

void startOutput(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->manager.next_output_byte = d->buffer;
    d->manager.free_in_buffer = sizeof d->buffer;
}

boolean flushOutput(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->out->append(reinterpret_cast<const char*>(d->buffer), sizeof d->buffer);
    startOutput(info);
    return TRUE;
}

void endOutput(j_compress_ptr info)
{
    auto* d = reinterpret_cast<Destination*>(info->dest);
    d->out->append(reinterpret_cast<const char*>(d->buffer), sizeof d->buffer - d->manager.free_in_buffer);
}

// libjpeg reports an error by a long jump back here, so nothing here may need a
// destructor. Fixed settings (integer DCT, optimised Huffman tables, no time stamps)
// make the bytes a function of the pixels and the quality alone.
bool encodeInto(const std::uint8_t* rgb, int width, int height, int quality, Destination& destination)
{
    jpeg_compress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    destination.manager.init_destination = startOutput;
    destination.manager.empty_output_buffer = flushOutput;
    destination.manager.term_destination = endOutput;
    info.dest = &destination.manager;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = FALSE;
    jpeg_start_compress(&info, TRUE);
    const auto stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(rgb + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

std::string encode(const std::vector<std::uint8_t>& rgb, int width, int height, int quality)
{
    std::string bytes;
    Destination destination{};
    destination.out = &bytes;
    if (!encodeInto(rgb.data(), width, height, quality, destination))
        bytes.clear();
    return bytes;
}

void putSegment(std::string& out, int marker, const std::string& payload)
{
    const std::size_t length = payload.size() + 2;
    out +=
        {'\xFF', static_cast<char>(marker), static_cast<char>((length >> 8) & 0xFF), static_cast<char>(length & 0xFF)};
    out += payload;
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

// Comment segments go after the JFIF header: padding up to `targetBytes`, then the one
// naming the picture, which absorbs a remainder too small for a segment.
std::string withComments(const std::string& jpeg, std::uint64_t seed, std::size_t targetBytes, std::string label)
{
    std::size_t at = 2;
    if (jpeg.size() > 6 && jpeg[2] == '\xFF' && jpeg[3] == '\xE0')
        at = 4 + (static_cast<std::size_t>(static_cast<unsigned char>(jpeg[4])) << 8) +
             static_cast<unsigned char>(jpeg[5]);
    std::string out = jpeg.substr(0, at);
    const std::size_t fixed = jpeg.size() + label.size() + 4;
    std::size_t missing = targetBytes > fixed ? targetBytes - fixed : 0;
    out.reserve(std::max(targetBytes, fixed));
    std::uint64_t part = 0;
    while (missing >= 4) {
        const std::size_t payload = std::min<std::size_t>(missing - 4, 65533);
        putSegment(out, 0xFE, padding(seed * 131 + part++, payload));
        missing -= payload + 4;
    }
    label.append(missing, ' ');
    putSegment(out, 0xFE, label);
    out.append(jpeg, at);
    return out;
}

} // namespace

std::string makeJpeg(int width, int height, std::uint64_t seed, std::size_t targetBytes, const std::string& comment,
                     std::uint64_t style)
{
    if (width < 1 || height < 1 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return {};
    const auto rgb = drawScene(width, height, seed, style);
    const std::size_t label = comment.size() + 4;
    std::string bytes = encode(rgb, width, height, kQuality);
    if (bytes.empty())
        return {};
    if (targetBytes != 0 && bytes.size() + label > targetBytes) {
        // The best quality that fits, by halving; the size grows with the quality. When
        // none fits, the last one tried is the lowest: the smallest file there is.
        int low = kLowestQuality;
        int high = kQuality - 1;
        std::string fitting;
        while (low <= high) {
            const int quality = (low + high) / 2;
            bytes = encode(rgb, width, height, quality);
            if (bytes.size() + label <= targetBytes) {
                fitting = std::move(bytes);
                low = quality + 1;
            } else {
                high = quality - 1;
            }
        }
        if (!fitting.empty())
            bytes = std::move(fitting);
    }
    return withComments(bytes, seed, targetBytes, comment);
}

} // namespace sample_site
