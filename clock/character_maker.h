// Making a character from a picture: a GIF or WebP animation, or a PNG (a
// single picture, or a strip of frames side by side), read, turned into a
// strip and written as p<Name><NN>.bmp into the user's characters folder.
#pragma once

#include <string>

struct CharacterOrder {
    std::string picture;   // the picture file
    std::string name;      // empty: the picture file's name without its extension
    int stripFrames = 0;   // a still picture cut into so many frames; 0: not a strip
    bool replace = false;  // a character of that name may be replaced
    std::string folder;    // where the character goes
};

enum class CharacterRefusal {
    None,
    Unreadable,
    EmptyFile,
    TooBig,
    Unsupported,
    NoWebPReader,
    TooLarge,
    Corrupt,
    Invisible,         // no pixel at least half opaque
    StripOfAnimation,  // frames asked of an animation
    StripUneven,       // a width that the frames do not divide
    EmptyName,
    UnusableName,  // one the naming rule would not give back
    NameTaken,     // a character of that name exists and replace was not asked
    NoFolder,      // no characters folder (no home)
    WriteFailed,
};

struct MadeCharacter {
    CharacterRefusal refusal = CharacterRefusal::None;
    std::string path;  // the file written, or the one in the way (NameTaken)
    std::string name;
    int frames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool loopCut = false;    // the animation was longer than the clock's 99 frames
    bool unchanged = false;  // the same file was there already: nothing was written
    explicit operator bool() const { return refusal == CharacterRefusal::None; }
};

MadeCharacter MakeCharacter(const CharacterOrder& order);
