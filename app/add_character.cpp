/*
 * Turns a request into an order for MakeCharacter and puts the outcome into words. The order adds
 * what the request lacks, the user's characters folder and the built-in character's name, and a
 * callback that announces a long reading. The MadeCharacter that comes back decides the rest: a
 * refusal goes through Reason to a single line on err and exit code 1, while a success prints
 * notes on out about what was kept, written or hidden, then how to choose the character.
 */
#include "app/add_character.h"

#include "clock/character_maker.h"
#include "clock/character_strip.h"
#include "clock/clock_dialog.h"
#include "platform/shell.h"

namespace {

// Pixels that take long enough to read to be said first: a second or so.
constexpr long long kLongReading = 16LL << 20;

// Only called for a refusal, so None just leaves the switch and gives an empty text. There is no
// default case, which lets a compiler's switch warning point at a refusal added without its
// sentence. The request is needed for the frame count, which the sentence on uneven strips quotes.
std::string Reason(const MadeCharacter& made, const AddCharacterRequest& request) {
    switch (made.refusal) {
    case CharacterRefusal::None: break;
    case CharacterRefusal::Unreadable: return "it cannot be read (missing, not a regular file, or not permitted)";
    case CharacterRefusal::EmptyFile: return "the file is empty";
    case CharacterRefusal::TooBig: return "the file is larger than 64 MiB";
    case CharacterRefusal::Unsupported: return "it is not a GIF, WebP or PNG picture";
    case CharacterRefusal::NoWebPReader:
        return "WebP pictures need Qt's WebP reader (Debian's qt6-image-formats-plugins)";
    case CharacterRefusal::Truncated: return "the file is cut short: the picture in it is not whole";
    case CharacterRefusal::TooLarge:
        return "the picture is too large (more than 16384 pixels a side, or 50 million pixels)";
    case CharacterRefusal::TooManyPixels:
        return "its frames are too large for their number (more than 67 million pixels in all)";
    case CharacterRefusal::TookTooLong:
        return "decoding it took longer than " + std::to_string(kMakingSeconds) + " seconds";
    case CharacterRefusal::Abandoned: return "the making was abandoned";
    case CharacterRefusal::Corrupt: return "the picture is damaged and cannot be decoded";
    case CharacterRefusal::Invisible: return "no pixel of the picture is at least half opaque";
    case CharacterRefusal::StripOfAnimation: return "--frames cuts a still picture, and this one is animated";
    case CharacterRefusal::StripUneven:
        return "its width is not a whole number of " + std::to_string(request.stripFrames) + " frames";
    case CharacterRefusal::EmptyName: return "the character's name would be empty: give one with --name";
    case CharacterRefusal::UnshowableName:
        return "a character's name is text of one line (valid UTF-8, no control characters, not only blanks)";
    case CharacterRefusal::BuiltInName: return made.name + " is the built-in character's name: --name gives another";
    case CharacterRefusal::UnusableName:
        return "'" + made.name + "' cannot be a character's name (no '/', and a file name of at most 255 bytes)";
    case CharacterRefusal::NameTaken:
        return "a character named " + made.name + " is there already (" + made.path +
               "): --replace replaces it, --name gives another name";
    case CharacterRefusal::NoFolder: return "there is no characters folder (no home folder is known)";
    case CharacterRefusal::WriteFailed: return made.path + " could not be written";
    }
    return "";
}

}  // namespace

int AddCharacter(const AddCharacterRequest& request, std::ostream& out, std::ostream& err) {
    // The values go in by position, so their order must match CharacterOrder's members. The
    // callback holds request and out by reference, so the order must not be used after this
    // function returns.
    const CharacterOrder order{request.picture,
                               request.name,
                               request.stripFrames,
                               request.replace,
                               ClockDialog::UserCharacterFolder().str(),
                               ClockDialog::BuiltInCharacterName().str(),
                               {},
                               [&](int width, int height, long long pixels) {
                                   // Pictures under 16 * 2^20 = 16,777,216 pixels are read without
                                   // a word.
                                   if (pixels < kLongReading) return;
                                   // The count is in units of 2^20 pixels, and adding half a unit
                                   // first rounds to the nearest: 17,301,504 pixels are 16.5 units
                                   // and print as 17.
                                   out << "Reading " << request.picture << " (" << width << " x " << height
                                       << " pixels, " << (pixels + (1 << 19)) / (1 << 20)
                                       << " million in the frames taken)...\n";
                                   // Without the flush the line could sit in the stream's buffer
                                   // until the work it announces is over.
                                   out.flush();
                               }};
    const MadeCharacter made = MakeCharacter(order);
    if (!made) {
        err << "velomire: cannot make a character of '" << request.picture << "': " << Reason(made, request) << '\n';
        return 1;
    }
    // This note and the next are independent of each other and of whether a file was written.
    if (made.loopCut)
        out << "The animation lasts longer than the clock's " << kMaxCharacterFrames << " frames ("
            << kPlannedMilliseconds / 1000.0 << " seconds): only its start is kept.\n";
    if (made.stillOfAnimation) out << "The PNG is animated; it is taken as its still picture.\n";
    // Finding the same character already in place counts as success and gives the same exit code
    // as writing it.
    if (made.unchanged)
        out << made.path << " is this character already; nothing was written.\n";
    else
        out << "Wrote " << made.path << ": " << made.name << ", " << made.frames
            << (made.frames == 1 ? " frame" : " frames") << " of " << made.frameWidth << " x " << made.frameHeight
            << " pixels.\n";
    if (!made.hides.empty()) out << "It takes the place of the shipped " << made.name << " (" << made.hides << ").\n";
    out << "Choose it in the clock's menu (right click, \"Выбор персонажа\", \"" << made.name
        << "\"), or start the clock with Person=" << made.name << " in the [Settings] of\n"
        << ClockDialog::SpecialFolderPath(CSIDL_APPDATA).str() << "/Quenbrak/Velomire.conf.\n";
    // Flushing before the test brings a failed write, such as one to a full disk, into the
    // stream's state, where the return value picks it up.
    out.flush();
    return out ? 0 : 1;
}
