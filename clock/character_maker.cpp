// A picture made into a character file of the user's characters folder.
#include "clock/character_maker.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "clock/character_strip.h"
#include "clock/clock_dialog.h"
#include "platform/filefind.h"
#include "platform/imaging.h"
#include "platform/kernel.h"

namespace {

// NameComesBack holds the whole file name to this length. The "p", the two digits and ".bmp" take
// seven bytes, which leaves 248 for the character's name.
constexpr std::size_t kLongestFileName = 255;

// One frame of what becomes the strip: a picture frame, or a part of a strip.
using SourceFrame = std::function<bool(int index, const std::uint32_t* argb, int width, int height, int delay)>;

// The status comes from the picture reader and the refusal from the callback in
// ForEachSourceFrame. They are kept apart so that a reason found by the callback is not lost
// behind the status the reader ends with.
struct Reading {
    PictureStatus status = PictureStatus::Ok;
    CharacterRefusal refusal = CharacterRefusal::None;
};

// What ends a making early: the stop asked for, or its time run out.
class Watch {
public:
    // The time runs from construction, so one allowance covers the name checks, the opening and
    // both readings. The steady clock keeps a change of the system time from shortening or
    // stretching it.
    explicit Watch(std::stop_token stop)
        : m_stop(std::move(stop)),
          m_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(kMakingSeconds)) {}
    // A stop is looked at before the deadline, so a making that is both stopped and late counts as
    // Abandoned.
    CharacterRefusal Verdict() const {
        if (m_stop.stop_requested()) return CharacterRefusal::Abandoned;
        return std::chrono::steady_clock::now() > m_deadline ? CharacterRefusal::TookTooLong : CharacterRefusal::None;
    }

private:
    std::stop_token m_stop;
    std::chrono::steady_clock::time_point m_deadline;
};

// Hands each source frame on: the picture's own, or the parts of its one
// picture when it is a strip, each a tick long. The watch is asked before each.
Reading ForEachSourceFrame(const PictureFile& picture, int stripFrames, const Watch& watch, const SourceFrame& each) {
    Reading reading;
    // Counts across all calls of the callback below, so a value above zero at the start of a call
    // means an earlier picture frame has been handed on.
    int index = 0;
    std::vector<std::uint32_t> part;
    reading.status = picture.ForEachFrame([&](const PictureFrame& frame) {
        reading.refusal = watch.Verdict();
        if (reading.refusal != CharacterRefusal::None) return false;
        // The consumer's answer goes straight back to the reader: false ends the reading once it
        // has what it needs.
        if (stripFrames == 0) return each(index++, frame.argb, frame.width, frame.height, frame.delayMilliseconds);
        // The first picture frame leaves the index at stripFrames, so a second one arriving here
        // shows that the picture is an animation.
        if (index > 0) reading.refusal = CharacterRefusal::StripOfAnimation;
        // A width of 400 in 4 frames gives parts of 100; a width of 402 leaves 2 over and is
        // refused.
        if (frame.width % stripFrames != 0) reading.refusal = CharacterRefusal::StripUneven;
        if (reading.refusal != CharacterRefusal::None) return false;
        const int width = frame.width / stripFrames;
        // One buffer serves all parts and is overwritten by the next, so a consumer must have
        // finished with the pixels, or copied them, when it returns.
        part.resize(static_cast<std::size_t>(width) * frame.height);
        for (; index < stripFrames; ++index) {
            for (int y = 0; y < frame.height; ++y) {
                // Rows are stepped by the full picture's width, then moved across to the part.
                // With 4 parts of 100, row 3 of part 2 begins at 3 * 400 + 200 = 1400.
                const std::uint32_t* row = frame.argb + static_cast<std::size_t>(y) * frame.width + index * width;
                std::copy(row, row + width, part.begin() + static_cast<std::ptrdiff_t>(y) * width);
            }
            if (!each(index, part.data(), width, frame.height, kTickMilliseconds)) return false;
        }
        return true;
    });
    return reading;
}

// There is no default case: Corrupt, and a status not listed, leave the switch and end as Corrupt.
CharacterRefusal RefusalOf(PictureStatus status) {
    switch (status) {
    case PictureStatus::Ok: return CharacterRefusal::None;
    case PictureStatus::Unreadable: return CharacterRefusal::Unreadable;
    case PictureStatus::EmptyFile: return CharacterRefusal::EmptyFile;
    case PictureStatus::TooBig: return CharacterRefusal::TooBig;
    case PictureStatus::Unsupported: return CharacterRefusal::Unsupported;
    case PictureStatus::NoWebPReader: return CharacterRefusal::NoWebPReader;
    case PictureStatus::Truncated: return CharacterRefusal::Truncated;
    case PictureStatus::TooLarge: return CharacterRefusal::TooLarge;
    case PictureStatus::Corrupt: break;
    }
    return CharacterRefusal::Corrupt;
}

// The callback's own refusal goes first. A consumer that merely stops early sets none, so then the
// reader's status decides.
CharacterRefusal RefusalOf(const Reading& reading) {
    return reading.refusal != CharacterRefusal::None ? reading.refusal : RefusalOf(reading.status);
}

// What the strip is made of: the frames the ticks show, their visible box.
struct Plan {
    // Holds one source frame index for each tick, and an index repeats when its frame lasts
    // several ticks.
    TickPlan ticks;
    // In the source picture's coordinates and common to all frames, so that cropping does not make
    // the figure jump from frame to frame.
    PixelBox box;
};

// The first reading: every frame's time and visible box, as far as the plan needs.
CharacterRefusal PlanStrip(const PictureFile& picture, int stripFrames, const Watch& watch, Plan& plan) {
    // Both lists are indexed by source frame and grow together. Only the box of a frame is kept,
    // not its pixels, which is why MakeStrip has to read the picture again.
    std::vector<int> delays;
    std::vector<PixelBox> boxes;
    long shown = 0;
    const Reading reading = ForEachSourceFrame(picture, stripFrames, watch,
                                               [&](int, const std::uint32_t* argb, int width, int height, int delay) {
                                                   delays.push_back(delay);
                                                   boxes.push_back(VisibleBox(argb, width, height));
                                                   shown += ShownMilliseconds(delay);
                                                   // The frame that passes the limit is already
                                                   // recorded when the reading stops, so the total
                                                   // stays above kPlannedMilliseconds and PlanTicks
                                                   // still sees that the loop must be cut.
                                                   return shown <= kPlannedMilliseconds;
                                               });
    if (RefusalOf(reading) != CharacterRefusal::None) return RefusalOf(reading);
    plan.ticks = PlanTicks(delays);
    // A frame too short to be shown at any tick does not widen the box, so something visible in it
    // alone may be left out of the crop.
    for (int frame : plan.ticks.frameOfTick) plan.box = plan.box.United(boxes[static_cast<std::size_t>(frame)]);
    return plan.box.Empty() ? CharacterRefusal::Invisible : CharacterRefusal::None;
}

// The second reading: the frames the ticks show, cropped and fitted.
CharacterRefusal MakeStrip(const PictureFile& picture, int stripFrames, const Watch& watch, const Plan& plan,
                           Strip& strip) {
    // One size worked out from the common box, so all frames are scaled alike.
    const FrameSize size = FitIntoCharacterBox(plan.box);
    // A set, because a frame shown at several ticks needs to be made only once. Its order also
    // puts the last frame needed at the end.
    const std::set<int> wanted(plan.ticks.frameOfTick.begin(), plan.ticks.frameOfTick.end());
    std::map<int, StripFrame> made;
    const Reading reading =
        ForEachSourceFrame(picture, stripFrames, watch, [&](int index, const std::uint32_t* argb, int width, int, int) {
            if (wanted.contains(index)) made[index] = MakeStripFrame(argb, width, plan.box, size);
            // Reading stops at the last wanted frame: with 0, 2 and 5 wanted, nothing after 5 is
            // asked for. The set must not be empty here; PlanTicks gives at least one tick as soon
            // as one frame was read.
            return index < *wanted.rbegin();
        });
    if (RefusalOf(reading) != CharacterRefusal::None) return RefusalOf(reading);
    if (made.size() != wanted.size()) return CharacterRefusal::Corrupt;  // the file gave fewer frames this time
    std::vector<StripFrame> frames;
    // Copied, not moved, since a later tick may show the same frame again. The count check above
    // matters here: a missing index would make the map insert a frame without pixels, which
    // LayOutStrip would read past.
    for (int frame : plan.ticks.frameOfTick) frames.push_back(made[frame]);
    strip = LayOutStrip(frames, size);
    return CharacterRefusal::None;
}

// Both readings, the stop asked between them too.
CharacterRefusal ReadStrip(const PictureFile& picture, int stripFrames, const Watch& watch, Strip& strip,
                           bool& loopCut) {
    Plan plan;
    CharacterRefusal refusal = PlanStrip(picture, stripFrames, watch, plan);
    if (refusal == CharacterRefusal::None) refusal = MakeStrip(picture, stripFrames, watch, plan, strip);
    // Set whatever the outcome, so a refusal in the second reading still carries it.
    loopCut = plan.ticks.cut;
    return refusal;
}

// The pixels the first reading decodes, as the headers tell: each frame that
// begins within the planned time, every one a whole canvas.
long long DecodedPixels(const PictureFile& picture, int stripFrames) {
    // Widened before multiplying: a canvas of 70000 x 70000 has 4.9 billion pixels, more than a
    // 32-bit int holds.
    const long long canvas = static_cast<long long>(picture.Width()) * picture.Height();
    // A strip is one picture, decoded once however many parts it is cut into.
    if (stripFrames > 0) return canvas;
    long long frames = 0;
    long shown = 0;
    for (int delay : picture.FrameDelays()) {
        // Counted before the limit is tested, as PlanStrip also receives the frame that passes the
        // limit.
        ++frames;
        shown += ShownMilliseconds(delay);
        if (shown > kPlannedMilliseconds) break;
    }
    return canvas * frames;
}

// The strip's frame count as the headers tell, before anything is decoded.
int PlannedFrames(const PictureFile& picture, int stripFrames) {
    // Each part lasts one tick, so the parts are the frames, up to the most a character can have.
    if (stripFrames > 0) return std::min(stripFrames, kMaxCharacterFrames);
    return static_cast<int>(PlanTicks(picture.FrameDelays()).frameOfTick.size());
}

std::string NameOfPictureFile(const std::string& path) {
    // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole path is taken as
    // the file name.
    const std::string file = path.substr(path.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    // Only the last extension goes: "cat.walk.gif" gives "cat.walk". A file called ".gif" gives an
    // empty name, which JudgeName refuses.
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// The count must lie between 0 and 99 to fit its two digits: "Cat" with 7 frames gives
// "pCat07.bmp".
std::string CharacterFileName(const std::string& name, int frames) {
    return "p" + name + char('0' + frames / 10) + char('0' + frames % 10) + ".bmp";
}

// Whether the catalogue would give the name back from the file's path.
bool NameComesBack(const std::string& name) {
    // The count of 1 stands for any other, since two digits are written in each case and the
    // length stays the same.
    const std::string file = CharacterFileName(name, 1);
    const CString path = CString("/") + file.c_str();
    return file.size() <= kLongestFileName && ClockDialog::CharacterNameFromPath(path) == name.c_str();
}

// A file that cannot be opened reads as empty, which never equals an encoded bitmap, as that
// begins with "BM".
bool HoldsExactly(const std::string& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes;
}

// Works on a copy of what is known so far, so the name, the path and the flags reach the caller
// along with the refusal.
MadeCharacter Refused(MadeCharacter made, CharacterRefusal refusal) {
    made.refusal = refusal;
    return made;
}

// A name the menu shows on one line and a settings line keeps: valid UTF-8
// without control characters, and more than blanks.
bool Showable(const std::string& name) {
    if (MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, nullptr, 0) == 0) return false;  // not UTF-8
    bool seen = false;
    // Taken as unsigned: where char is signed, the bytes of non-ASCII letters would be negative,
    // fall below 0x20 and have the name refused.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return false;
        seen = seen || c != ' ';
    }
    return seen;
}

// The order decides which reason is told. An empty name would also fail Showable, so it is tested
// first.
CharacterRefusal JudgeName(const std::string& name, const std::string& builtInName) {
    if (name.empty()) return CharacterRefusal::EmptyName;
    if (!Showable(name)) return CharacterRefusal::UnshowableName;
    if (!NameComesBack(name)) return CharacterRefusal::UnusableName;
    if (CString(name.c_str()).CompareNoCase(builtInName.c_str()) == 0) return CharacterRefusal::BuiltInName;
    return CharacterRefusal::None;
}

// A shipped character's file of the same name, which the user's one hides.
std::string ShippedNamed(const std::string& userFolder, const std::string& name) {
    CStringList folders;
    ClockDialog::CharacterFolders(folders);
    bool shipped = false;
    for (POSITION pos = folders.GetHeadPosition(); pos != nullptr;) {
        const std::string folder = folders.GetNext(pos).str();
        // Only folders listed after the user's own are searched, because the flag is set at the
        // end of the round that meets it. If the user's folder is not in the list, nothing is
        // found.
        if (shipped)
            if (const std::vector<std::string> named = CharacterFilesNamed(folder, name); !named.empty())
                return folder + "/" + named.front();
        shipped = shipped || folder == userFolder;
    }
    return {};
}

// Written over whatever had the name, whose other files go.
MadeCharacter Write(MadeCharacter made, const std::string& folder, const std::string& bytes,
                    const std::vector<std::string>& named) {
    // The new file is written before any older one is deleted, so a failed write leaves the older
    // ones in place. When pCat05.bmp gives way to pCat07.bmp, the first goes only once the second
    // is there.
    if (!WriteFileWhole(made.path, bytes)) return Refused(made, CharacterRefusal::WriteFailed);
    const std::string file = made.path.substr(folder.size() + 1);
    for (const std::string& older : named)
        if (older != file) DeleteFileA((folder + "/" + older).c_str());
    made.hides = ShippedNamed(folder, made.name);
    return made;
}

}  // namespace

// The checks run from cheap to costly: name and folder, then the headers, then a clash of names,
// and only then the decoding. Nothing is written before the last look at the watch.
MadeCharacter MakeCharacter(const CharacterOrder& order) {
    const Watch watch(order.stop);
    MadeCharacter made;
    made.name = order.name.value_or(NameOfPictureFile(order.picture));
    if (const CharacterRefusal refusal = JudgeName(made.name, order.builtInName); refusal != CharacterRefusal::None)
        return Refused(made, refusal);
    if (order.folder.empty()) return Refused(made, CharacterRefusal::NoFolder);

    PictureFile picture;
    if (const PictureStatus status = picture.Open(order.picture.c_str()); status != PictureStatus::Ok)
        return Refused(made, RefusalOf(status));
    const long long pixels = DecodedPixels(picture, order.stripFrames);
    // The limit is 67,108,864 pixels, so a canvas of 1000 x 1000 may have 67 frames decoded but
    // not 68.
    if (pixels > kMaxDecodedPixels) return Refused(made, CharacterRefusal::TooManyPixels);
    made.stillOfAnimation = picture.AnimatedPng();
    // Only the same character made again is worth decoding before the clash is told.
    const std::vector<std::string> named = CharacterFilesNamed(order.folder, made.name);
    // The frame count is part of the file name, so the headers alone tell whether this order would
    // write the very file that is there. Whether the contents match too is known only after
    // decoding.
    const bool again =
        named.size() == 1 && named.front() == CharacterFileName(made.name, PlannedFrames(picture, order.stripFrames));
    if (!order.replace && !named.empty() && !again) {
        made.path = order.folder + "/" + named.front();
        return Refused(made, CharacterRefusal::NameTaken);
    }

    // The callback is optional, and calling an empty std::function would throw.
    if (order.reading) order.reading(picture.Width(), picture.Height(), pixels);
    Strip strip;
    if (const CharacterRefusal refusal = ReadStrip(picture, order.stripFrames, watch, strip, made.loopCut);
        refusal != CharacterRefusal::None)
        return Refused(made, refusal);
    made.frames = strip.frames;
    made.frameWidth = strip.frameWidth;
    made.frameHeight = strip.frameHeight;
    made.path = order.folder + "/" + CharacterFileName(made.name, strip.frames);
    const std::string bytes = EncodeBitmap(strip);
    // Without leave to replace, this is reached with a file in the way only when it looked like
    // the same character. Equal bytes count as success with nothing written; any difference is a
    // clash, and the path goes back to the existing file.
    if (!order.replace && !named.empty()) {
        made.unchanged = HoldsExactly(made.path, bytes);
        if (made.unchanged) return made;
        made.path = order.folder + "/" + named.front();
        return Refused(made, CharacterRefusal::NameTaken);
    }
    // Encoding took time after the last frame was read, so the watch is asked once more; after
    // this the writing is not interrupted.
    if (const CharacterRefusal refusal = watch.Verdict(); refusal != CharacterRefusal::None)
        return Refused(made, refusal);
    return Write(made, order.folder, bytes, named);
}

std::vector<std::string> CharacterFilesNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> files;
    CFileFind finder;
    // The pattern asks for at least one character of name and two more before the extension, but
    // it cannot ask for digits, so EndsInFrameCount checks those below.
    BOOL more = finder.FindFile((folder + "/p?*??.bmp").c_str());
    while (more) {
        // FindNextFile has to come before the getters, and it tells whether another file follows.
        // The last file is therefore still handled in the round where it returns FALSE.
        more = finder.FindNextFile();
        if (!finder.IsDirectory() && ClockDialog::EndsInFrameCount(finder.GetFileTitle()) &&
            ClockDialog::CharacterNameFromPath(finder.GetFilePath()).CompareNoCase(name.c_str()) == 0)
            files.push_back(finder.GetFileName().str());
    }
    return files;
}
