/*
 * Lists the characters the menu offers and deletes the user's own. Both commands rest on
 * ClockDialog's scan of character files, but removal takes its files from the user's folder alone
 * and uses the scan just to explain a refusal or to tell what the name stands for afterwards.
 */
#include "app/character_commands.h"

#include <vector>

#include "clock/character_maker.h"
#include "clock/clock_dialog.h"
#include "platform/kernel.h"

namespace {

std::string FolderOf(const CString& path) { return path.Left(path.ReverseFind('/')).str(); }

// The catalogue's file of the name, wherever it lies; empty when none.
CString ListedFile(const std::string& name) {
    CStringList files;
    ClockDialog::ScanCharacterFiles(files);
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
        const CString& file = files.GetNext(pos);
        // Case is ignored, and the first match in the scan's order wins.
        if (ClockDialog::CharacterNameFromPath(file).CompareNoCase(name.c_str()) == 0) return file;
    }
    return CString();
}

}  // namespace

int ListCharacters(std::ostream& out) {
    out << ClockDialog::BuiltInCharacterName().str() << "\t2 frames\tbuilt in\n";
    CStringList files;
    ClockDialog::ScanCharacterFiles(files);
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
        const CString& file = files.GetNext(pos);
        const int frames = ClockDialog::CharacterFramesFromPath(file);
        out << ClockDialog::CharacterNameFromPath(file).str() << '\t' << frames << (frames == 1 ? " frame" : " frames")
            << '\t' << FolderOf(file) << '\n';
    }
    out.flush();
    return out ? 0 : 1;
}

int RemoveCharacter(const std::string& name, std::ostream& out, std::ostream& err) {
    const std::string folder = ClockDialog::UserCharacterFolder().str();
    // With no user folder the list stays empty, which leads to the refusal below instead of a
    // search from the root.
    const std::vector<std::string> files =
        folder.empty() ? std::vector<std::string>{} : CharacterFilesNamed(folder, name);
    const auto refuse = [&](const std::string& why) {
        err << "velomire: cannot remove the character " << name << ": " << why << '\n';
        return 1;
    };
    if (files.empty()) {
        const CString elsewhere = ListedFile(name);
        // The built-in name is tested first, as the scan's result says nothing about it.
        if (CString(name.c_str()).CompareNoCase(ClockDialog::BuiltInCharacterName()) == 0)
            return refuse("it is built in");
        return refuse(elsewhere.IsEmpty()
                          ? "there is none of that name in " + folder
                          : "it is not one of yours (" + elsewhere.str() + "); only " + folder + " is yours to change");
    }
    for (const std::string& file : files) {
        // A failure stops the loop, but files deleted before it stay deleted, each already
        // reported on out.
        if (!DeleteFileA((folder + "/" + file).c_str())) return refuse(folder + "/" + file + " cannot be removed");
        out << "Removed " << folder << "/" << file << ".\n";
    }
    // Scans again after the deletions, so a file of the same name in another folder now shows up.
    if (const CString now = ListedFile(name); !now.IsEmpty())
        out << "The menu now offers the " << ClockDialog::CharacterNameFromPath(now).str() << " of " << FolderOf(now)
            << ".\n";
    out.flush();
    return out ? 0 : 1;
}
