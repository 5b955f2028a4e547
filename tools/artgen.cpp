// velomire_artgen: draws every picture and the chime of the clock and
// writes them as the files the program embeds or ships beside itself.
//
//   velomire_artgen <project root>
//
// The output is the same, byte for byte, on every run.
#include <QGuiApplication>

#include <exception>
#include <iostream>
#include <string>

#include "art.h"

namespace {

namespace fs = std::filesystem;

void writeResources(const fs::path& res) {
    fs::create_directories(res / "icons");
    art::writeBitmap8(art::pumpkinetteStrip(), res / "bitmap129.bmp");
    art::writeBitmap8(art::clockFace(), res / "bitmap130.bmp");
    art::writeBitmap8(art::aboutPicture(), res / "bitmap140.bmp");
    for (const auto& [id, icon] : art::menuIcons())
        art::writeBitmap8(icon, res / ("bitmap" + std::to_string(id) + ".bmp"));
    art::writeWave8(art::chime(), art::kChimeSampleRate, res / "wave142.wav");
    art::writePng(art::programIcon(64), res / "icon128.png");
    for (int size : {16, 32, 48, 64, 128, 256})
        art::writePng(art::programIcon(size), res / "icons" / ("velomire-" + std::to_string(size) + ".png"));
}

void writeCharacters(const fs::path& characters) {
    fs::create_directories(characters);
    art::writeBitmap8(art::catStrip(), characters / "pCat04.bmp");
    art::writeBitmap8(art::ghostStrip(), characters / "pGhost06.bmp");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);  // fonts need it
    if (argc != 2) {
        std::cerr << "usage: velomire_artgen <project root>\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        writeResources(root / "res");
        writeCharacters(root / "characters");
    } catch (const std::exception& error) {
        std::cerr << "velomire_artgen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
