// Writes the picture seeds of the character and outline fuzz targets into the
// folder given, from the unit tests' own fixtures: the hostile files the
// picture checks stand against, and small pictures that decode (the build
// target fuzz_picture_seeds builds and runs it).
// The WebP seeds, and a deflated picture larger than a character, come from
// ImageMagick (in that folder):
//   convert gif_small_animation.gif -define webp:lossless=true webp_animation_lossless.webp
//   convert gif_small_animation.gif -quality 50 webp_animation_lossy.webp
//   convert png_small.png -define webp:lossless=true webp_still_lossless.webp
//   convert png_small.png -quality 60 webp_still_lossy.webp
//   convert -size 120x150 xc:none -fill '#1ea03c' -draw 'rectangle 10,5 109,139' \
//     -fill '#fafafac8' -draw 'rectangle 40,40 79,59' PNG32:png_larger_than_a_character.png
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/picture_fixtures.h"

namespace {

using namespace fixtures;

void Put(const std::string& folder, const std::string& name, const std::string& bytes) {
    std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
}

std::string SmallAnimation() {
    std::vector<GifFrame> frames;
    for (int f = 0; f < 3; ++f) {
        GifFrame frame{std::vector<std::uint8_t>(6 * 5, 0), f == 1 ? 1 : 7};
        for (int x = f; x < 6; ++x)
            frame.indices[static_cast<std::size_t>(2 * 6 + x)] = static_cast<std::uint8_t>(1 + f);
        frames.push_back(frame);
    }
    return Gif(6, 5, {{0, 0, 0}, {248, 0, 248}, {250, 4, 250}, {10, 200, 30}}, frames);
}

Image SmallPicture() {
    Image image(7, 9, {0, 0, 0, 0});
    image.fill(1, 2, 6, 8, {200, 40, 40, 255});
    image.fill(0, 0, 1, 1, {248, 0, 248, 255});  // the corner kept, in the key colour
    image.fill(3, 3, 5, 5, {20, 90, 200, 127});  // below half opaque
    return image;
}

std::string WithBadChecksum(std::string png, std::size_t at) {
    png[at] = static_cast<char>(png[at] ^ 0x01);
    return png;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];
    Put(folder, "gif_100_tiny_frames_on_4096.gif", GifOfTinyFrames(4096, 4096, 100));
    Put(folder, "gif_tiny_frames_on_16384.gif", GifOfTinyFrames(16384, 16384, 3));
    Put(folder, "gif_120_tiny_frames_on_40.gif", GifOfTinyFrames(40, 30, 120));  // longer than the ticks
    const std::string gif = SmallAnimation();
    Put(folder, "gif_small_animation.gif", gif);
    Put(folder, "gif_truncated.gif", gif.substr(0, gif.size() - 20));
    const std::string png = Png(SmallPicture());
    Put(folder, "png_small.png", png);
    for (std::size_t cut : {12, 20, 29, 33, 40})
        Put(folder, "png_cut_at_" + std::to_string(cut) + ".png", png.substr(0, cut));
    Put(folder, "png_claims_65536x32768.png", PngClaiming(65536, 32768));
    Put(folder, "png_bad_header_checksum.png", WithBadChecksum(png, 30));
    Put(folder, "png_bad_data_checksum.png", WithBadChecksum(png, png.size() - 13));
    Put(folder, "apng.png", AnimatedPng(SmallPicture()));
    Put(folder, "webp_vp8x_claims_16384.webp", WebPClaiming(16384, 16384));
    return 0;
}
