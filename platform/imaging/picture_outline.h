// What a picture file's own headers say of it, read without decoding a pixel:
// its format, its canvas, its frames and their times, and whether the file
// ends where its blocks say it does. Decoders are handed only what passed.
#pragma once

#include <string>
#include <vector>

enum class PictureFormat { Unknown, Gif, Png, WebP };

struct PictureOutline {
    PictureFormat format = PictureFormat::Unknown;
    bool truncated = false;  // the file ends inside a block
    bool damaged = false;    // a block that cannot be what it claims
    // The canvas the frames are drawn on: the picture's size, widened to any
    // frame that reaches past it.
    long long width = 0;
    long long height = 0;
    std::vector<int> delaysMilliseconds;  // one for each frame, 0 where none is given
    bool animatedPng = false;             // only its default picture is read
};

PictureOutline OutlinePicture(const std::string& bytes);
