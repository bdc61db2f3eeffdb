// The site's pictures must be photos a decoder reads, at the sizes asked for.
#include "testing/sample-site/jpeg_maker.h"
#include "testing/sample-site/sample_site.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <set>
#include <vector>

namespace {

// A decoded picture kept as packed rows of three-byte RGB pixels, width*3 bytes per row; decode
// gives a zero width and height and an empty rgb when decoding fails.
struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Averages one channel (0 red, 1 green, 2 blue) over the size-by-size square whose top-left
    // pixel is (left, top). Pixel (x, y) channel c sits at (y*width+x)*3+c, so in a 150-wide
    // picture the green of (2, 1) is at (150+2)*3+1 = 457. No bounds are checked, so the square
    // must lie inside the picture.
    double mean(int channel, int left, int top, int size) const
    {
        double sum = 0;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                sum += rgb[static_cast<std::size_t>((y * width + x) * 3 + channel)];
        return sum / (size * size);
    }
};

// The error manager is the first member, so the pointer libjpeg keeps in info->err, which points
// at manager, also points at the whole struct; jumpOut casts it back to reach jump.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Installed as error_exit, so a fatal libjpeg error lands back in the setjmp of decodeInto instead
// of ending the process.
[[noreturn]] void jumpOut(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Decodes the JPEG in bytes into out as RGB. It returns true only when libjpeg raised neither an
// error nor a warning. On the error path out may already be partly filled, which decode discards.
bool decodeInto(const std::string& bytes, Decoded& out)
{
    jpeg_decompress_struct info;
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jumpOut;
    // setjmp returns zero when first called. A nonzero return means jumpOut fired inside one of
    // the libjpeg calls below, so the decompressor is destroyed and the picture is refused.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Set after the header is read, so grayscale or other color spaces are converted and every
    // pixel takes three bytes.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    // The buffer is sized only after jpeg_start_decompress, once output_width and output_height
    // are set.
    out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height) {
        // Each scanline is decoded straight into its own row of out.rgb, at byte offset
        // scanline*width*3.
        JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // A warning (data cut short, a bad marker) counts as a fault too.
    const bool clean = error.manager.num_warnings == 0;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return clean;
}

// Turns any failure into an empty Decoded whose zero width then fails the size assertions instead
// of reading past a buffer.
Decoded decode(const std::string& bytes)
{
    Decoded out;
    if (!decodeInto(bytes, out))
        return {};
    return out;
}

} // namespace

// A target of zero keeps the size as encoded. Otherwise the file must be exactly target bytes when
// met, and when not met it must be larger and byte-equal to the file made for a target of 1. Every
// file must decode at the asked size and hold the label text.
TEST(SamplePictures, SizesAreMetExactlyOrTheSmallestFileIsGiven)
{
    struct Case {
        int width;
        int height;
        std::size_t target; // 0: as encoded
        bool met;
    };
    const Case cases[] = {
        {150, 150, 0, true},
        {150, 150, 4 * 1024, true},
        {150, 150, 300, false},
        {1080, 1080, 24 * 1024, true},
        {1080, 1350, 200 * 1024, true},
        {1080, 720, 600, false},
        {48, 16, 0, true},
        {480, 64, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.target));
        // Three seeds per case, so the sizing has to work on more than one picture.
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            const std::string bytes = sample_site::makeJpeg(c.width, c.height, seed, c.target, "label here", 9);
            const Decoded picture = decode(bytes);
            // ASSERT ends the test here, because a failed decode gives width 0 and later checks
            // would mean nothing.
            ASSERT_EQ(picture.width, c.width);
            EXPECT_EQ(picture.height, c.height);
            EXPECT_NE(bytes.find("label here"), std::string::npos);
            if (c.target == 0)
                continue;
            if (c.met) {
                EXPECT_EQ(bytes.size(), c.target);
            } else {
                // Nothing smaller can be made: the file is the one made for a size of one byte.
                EXPECT_GT(bytes.size(), c.target);
                EXPECT_TRUE(bytes == sample_site::makeJpeg(c.width, c.height, seed, 1, "label here", 9));
            }
        }
    }
}

// The thumbnail must match the centered square of side min(width, height) of the large picture.
// For a 1080x1350 large picture, side is 1080 and the square starts at (0, 135). The half-size
// check compares the 540-wide square at x = (1080-540)/2 = 270 with the thumbnail's 75-wide square
// at 37, since 270*150/1080 = 37.5.
TEST(SamplePictures, ThumbnailsAreTheMiddleOfTheLargePicture)
{
    sample_site::SampleSite site({{{"ines", 8}}, 20, 0, 5, 0});
    std::vector<int> heights;
    for (const auto& id : site.photoIds("ines")) {
        SCOPED_TRACE(id);
        const Decoded large = decode(site.largePictureBytes(id));
        const Decoded thumbnail = decode(site.thumbnailBytes(id));
        ASSERT_EQ(large.width, 1080);
        ASSERT_EQ(thumbnail.width, 150);
        ASSERT_EQ(thumbnail.height, 150);
        heights.push_back(large.height);
        const int side = std::min(large.width, large.height);
        for (int channel = 0; channel < 3; ++channel) {
            // Whole middle square, and its upper half (the sky), so a flipped or shifted crop shows.
            EXPECT_NEAR(thumbnail.mean(channel, 0, 0, 150),
                        large.mean(channel, (large.width - side) / 2, (large.height - side) / 2, side), 8)
                << channel;
            EXPECT_NEAR(thumbnail.mean(channel, 37, 0, 75),
                        large.mean(channel, (large.width - side / 2) / 2, (large.height - side) / 2, side / 2), 10)
                << channel;
        }
    }
    // At least two distinct heights, so the crop is checked on more than one shape of picture.
    EXPECT_GT(std::set<int>(heights.begin(), heights.end()).size(), 1u) << "every large picture has one shape";
}

TEST(SamplePictures, PhotosAreScenesThatVary)
{
    sample_site::SampleSite site({{{"ines", 12}, {"oskar", 12}}, 20, 0, 5, 0});
    int dark = 0, bright = 0, smoothBlocks = 0, blocks = 0;
    std::set<std::string> looks;
    for (const char* user : {"ines", "oskar"}) {
        for (const auto& id : site.photoIds(user)) {
            const Decoded t = decode(site.thumbnailBytes(id));
            ASSERT_EQ(t.width, 150) << id;
            // Rec. 601 luma weights over the whole thumbnail; below 60 counts as dark and above
            // 100 as bright.
            const double luma =
                0.299 * t.mean(0, 0, 0, 150) + 0.587 * t.mean(1, 0, 0, 150) + 0.114 * t.mean(2, 0, 0, 150);
            dark += luma < 60;
            bright += luma > 100;
            // The key is the three rounded channel means, so two photos whose averages round alike
            // count as one look.
            char look[32];
            std::snprintf(look, sizeof look, "%.0f %.0f %.0f", t.mean(0, 0, 0, 150), t.mean(1, 0, 0, 150),
                          t.mean(2, 0, 0, 150));
            looks.insert(look);
            // The old pictures were flat 8x8 blocks; a photo changes inside its blocks.
            for (int by = 0; by + 8 <= 150; by += 8)
                for (int bx = 0; bx + 8 <= 150; bx += 8, ++blocks) {
                    // Only the green channel is compared with the block's top-left pixel; one
                    // differing pixel makes the block not flat.
                    const unsigned char first = t.rgb[static_cast<std::size_t>((by * 150 + bx) * 3 + 1)];
                    bool flat = true;
                    for (int y = by; y < by + 8 && flat; ++y)
                        for (int x = bx; x < bx + 8 && flat; ++x)
                            flat = t.rgb[static_cast<std::size_t>((y * 150 + x) * 3 + 1)] == first;
                    smoothBlocks += flat;
                }
        }
    }
    EXPECT_GE(dark, 2) << "no night among 24 photos";
    EXPECT_GE(bright, 2) << "no day among 24 photos";
    EXPECT_EQ(looks.size(), 24u) << "photos look alike";
    EXPECT_LT(smoothBlocks, blocks / 4);
}
