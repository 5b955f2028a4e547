// Making a character from a picture: a GIF or WebP animation, or a PNG (a
// single picture, or a strip of frames side by side), read, turned into a
// strip and written as p<Name><NN>.bmp into the user's characters folder.
#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A character may take this long to make, and decode this many pixels (as
// ARGB, 256 MiB): a few seconds at most on an ordinary machine.
constexpr int kMakingSeconds = 20;
constexpr long long kMaxDecodedPixels = 64LL << 20;

struct CharacterOrder {
    std::string picture;              // the picture file
    std::optional<std::string> name;  // none: the picture file's name without its extension
    int stripFrames = 0;              // a still picture cut into so many frames; 0: not a strip
    bool replace = false;             // a character of that name may be replaced
    std::string folder;               // where the character goes
    std::string builtInName;          // the name the menu gives the built-in character
    std::stop_token stop;             // asked for when the making is to be abandoned
    // Told once the headers have passed, before anything is decoded: the
    // canvas and the pixels the frames it takes will hold.
    std::function<void(int width, int height, long long pixels)> reading;
};

enum class CharacterRefusal {
    None,
    Unreadable,
    EmptyFile,
    TooBig,
    Unsupported,
    NoWebPReader,
    Truncated,
    TooLarge,
    TooManyPixels,  // more than kMaxDecodedPixels in the frames it would take
    Corrupt,
    Invisible,         // no pixel at least half opaque
    StripOfAnimation,  // frames asked of an animation
    StripUneven,       // a width that the frames do not divide
    EmptyName,
    UnusableName,    // one the naming rule would not give back
    UnshowableName,  // control characters, invalid UTF-8, or blanks alone
    BuiltInName,     // the built-in character's
    NameTaken,       // a character of that name exists and replace was not asked
    NoFolder,        // no characters folder (no home)
    WriteFailed,
    TookTooLong,  // longer than kMakingSeconds
    Abandoned,    // the stop was asked for
};

struct MadeCharacter {
    CharacterRefusal refusal = CharacterRefusal::None;
    std::string path;  // the file written, or the one in the way (NameTaken)
    std::string name;
    int frames = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool loopCut = false;           // the animation was longer than the clock's 99 frames
    bool unchanged = false;         // the same file was there already: nothing was written
    bool stillOfAnimation = false;  // an animated PNG, taken as its still picture
    std::string hides;              // a shipped character's file this one hides in the menu
    explicit operator bool() const { return refusal == CharacterRefusal::None; }
};

MadeCharacter MakeCharacter(const CharacterOrder& order);

// The names of the folder's character files that carry the character's name
// (letter case ignored).
std::vector<std::string> CharacterFilesNamed(const std::string& folder, const std::string& name);
