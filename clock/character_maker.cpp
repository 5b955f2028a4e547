// A picture made into a character file of the user's characters folder.
#include "clock/character_maker.h"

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
#include "platform/shell_link.h"

namespace {

constexpr std::size_t kLongestFileName = 255;

// One frame of what becomes the strip: a picture frame, or a part of a strip.
using SourceFrame = std::function<bool(int index, const std::uint32_t* argb, int width, int height, int delay)>;

struct Reading {
    PictureStatus status = PictureStatus::Ok;
    CharacterRefusal refusal = CharacterRefusal::None;
};

// Hands each source frame on: the picture's own, or the parts of its one
// picture when it is a strip, each a tick long.
Reading ForEachSourceFrame(const PictureFile& picture, int stripFrames, const SourceFrame& each) {
    Reading reading;
    int index = 0;
    std::vector<std::uint32_t> part;
    reading.status = picture.ForEachFrame([&](const PictureFrame& frame) {
        if (stripFrames == 0) return each(index++, frame.argb, frame.width, frame.height, frame.delayMilliseconds);
        if (index > 0) reading.refusal = CharacterRefusal::StripOfAnimation;
        if (frame.width % stripFrames != 0) reading.refusal = CharacterRefusal::StripUneven;
        if (reading.refusal != CharacterRefusal::None) return false;
        const int width = frame.width / stripFrames;
        part.resize(static_cast<std::size_t>(width) * frame.height);
        for (; index < stripFrames; ++index) {
            for (int y = 0; y < frame.height; ++y) {
                const std::uint32_t* row = frame.argb + static_cast<std::size_t>(y) * frame.width + index * width;
                std::copy(row, row + width, part.begin() + static_cast<std::ptrdiff_t>(y) * width);
            }
            if (!each(index, part.data(), width, frame.height, kTickMilliseconds)) return false;
        }
        return true;
    });
    return reading;
}

CharacterRefusal RefusalOf(PictureStatus status) {
    switch (status) {
    case PictureStatus::Ok: return CharacterRefusal::None;
    case PictureStatus::Unreadable: return CharacterRefusal::Unreadable;
    case PictureStatus::EmptyFile: return CharacterRefusal::EmptyFile;
    case PictureStatus::TooBig: return CharacterRefusal::TooBig;
    case PictureStatus::Unsupported: return CharacterRefusal::Unsupported;
    case PictureStatus::NoWebPReader: return CharacterRefusal::NoWebPReader;
    case PictureStatus::TooLarge: return CharacterRefusal::TooLarge;
    case PictureStatus::Corrupt: break;
    }
    return CharacterRefusal::Corrupt;
}

CharacterRefusal RefusalOf(const Reading& reading) {
    return reading.refusal != CharacterRefusal::None ? reading.refusal : RefusalOf(reading.status);
}

// What the strip is made of: the frames the ticks show, their visible box.
struct Plan {
    TickPlan ticks;
    PixelBox box;
};

// The first reading: every frame's time and visible box, as far as the plan needs.
CharacterRefusal PlanStrip(const PictureFile& picture, int stripFrames, Plan& plan) {
    std::vector<int> delays;
    std::vector<PixelBox> boxes;
    long shown = 0;
    const Reading reading =
        ForEachSourceFrame(picture, stripFrames, [&](int, const std::uint32_t* argb, int width, int height, int delay) {
            delays.push_back(delay);
            boxes.push_back(VisibleBox(argb, width, height));
            shown += ShownMilliseconds(delay);
            return shown <= kPlannedMilliseconds;
        });
    if (RefusalOf(reading) != CharacterRefusal::None) return RefusalOf(reading);
    plan.ticks = PlanTicks(delays);
    for (int frame : plan.ticks.frameOfTick) plan.box = plan.box.United(boxes[static_cast<std::size_t>(frame)]);
    return plan.box.Empty() ? CharacterRefusal::Invisible : CharacterRefusal::None;
}

// The second reading: the frames the ticks show, cropped and fitted.
CharacterRefusal MakeStrip(const PictureFile& picture, int stripFrames, const Plan& plan, Strip& strip) {
    const FrameSize size = FitIntoClock(plan.box);
    const std::set<int> wanted(plan.ticks.frameOfTick.begin(), plan.ticks.frameOfTick.end());
    std::map<int, StripFrame> made;
    const Reading reading =
        ForEachSourceFrame(picture, stripFrames, [&](int index, const std::uint32_t* argb, int width, int, int) {
            if (wanted.contains(index)) made[index] = MakeStripFrame(argb, width, plan.box, size);
            return index < *wanted.rbegin();
        });
    if (RefusalOf(reading) != CharacterRefusal::None) return RefusalOf(reading);
    if (made.size() != wanted.size()) return CharacterRefusal::Corrupt;  // the file gave fewer frames this time
    std::vector<StripFrame> frames;
    for (int frame : plan.ticks.frameOfTick) frames.push_back(made[frame]);
    strip = LayOutStrip(frames, size);
    return CharacterRefusal::None;
}

std::string NameOfPictureFile(const std::string& path) {
    const std::string file = path.substr(path.rfind('/') + 1);
    const std::size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string CharacterFileName(const std::string& name, int frames) {
    return "p" + name + char('0' + frames / 10) + char('0' + frames % 10) + ".bmp";
}

// Whether the catalogue would give the name back from the file's path.
bool NameComesBack(const std::string& name) {
    const std::string file = CharacterFileName(name, 1);
    const CString path = CString("/") + file.c_str();
    return file.size() <= kLongestFileName && ClockDialog::CharacterNameFromPath(path) == name.c_str();
}

// The names of the folder's character files that carry the character's name.
std::vector<std::string> FilesNamed(const std::string& folder, const std::string& name) {
    std::vector<std::string> files;
    CFileFind finder;
    BOOL more = finder.FindFile((folder + "/p?*??.bmp").c_str());
    while (more) {
        more = finder.FindNextFile();
        if (!finder.IsDirectory() && ClockDialog::EndsInFrameCount(finder.GetFileTitle()) &&
            ClockDialog::CharacterNameFromPath(finder.GetFilePath()).CompareNoCase(name.c_str()) == 0)
            files.push_back(finder.GetFileName().str());
    }
    return files;
}

bool HoldsExactly(const std::string& path, const std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes;
}

MadeCharacter Refused(MadeCharacter made, CharacterRefusal refusal) {
    made.refusal = refusal;
    return made;
}

}  // namespace

MadeCharacter MakeCharacter(const CharacterOrder& order) {
    MadeCharacter made;
    made.name = order.name.empty() ? NameOfPictureFile(order.picture) : order.name;
    if (made.name.empty()) return Refused(made, CharacterRefusal::EmptyName);
    if (!NameComesBack(made.name)) return Refused(made, CharacterRefusal::UnusableName);
    if (order.folder.empty()) return Refused(made, CharacterRefusal::NoFolder);

    PictureFile picture;
    if (const PictureStatus status = picture.Open(order.picture.c_str()); status != PictureStatus::Ok)
        return Refused(made, RefusalOf(status));
    Plan plan;
    Strip strip;
    if (const CharacterRefusal refusal = PlanStrip(picture, order.stripFrames, plan); refusal != CharacterRefusal::None)
        return Refused(made, refusal);
    if (const CharacterRefusal refusal = MakeStrip(picture, order.stripFrames, plan, strip);
        refusal != CharacterRefusal::None)
        return Refused(made, refusal);
    made.frames = strip.frames;
    made.frameWidth = strip.frameWidth;
    made.frameHeight = strip.frameHeight;
    made.loopCut = plan.ticks.cut;
    const std::string file = CharacterFileName(made.name, strip.frames);
    made.path = order.folder + "/" + file;

    const std::string bytes = EncodeBitmap(strip);
    const std::vector<std::string> named = FilesNamed(order.folder, made.name);
    if (!order.replace && !named.empty()) {
        made.unchanged = named.size() == 1 && named.front() == file && HoldsExactly(made.path, bytes);
        if (made.unchanged) return made;
        made.path = order.folder + "/" + named.front();
        return Refused(made, CharacterRefusal::NameTaken);
    }
    if (!WriteFileWhole(made.path, bytes)) return Refused(made, CharacterRefusal::WriteFailed);
    for (const std::string& older : named)
        if (older != file) DeleteFileA((order.folder + "/" + older).c_str());
    return made;
}
