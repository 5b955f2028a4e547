// Shared pieces of the art generator: canvases, file writers and the
// drawing entry points of each picture family.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace art {

// An antialiased painter on a fresh, fully transparent canvas.
QImage transparentCanvas(int width, int height);
void prepare(QPainter& painter);
// Strokes `path` with round ends twice: `edge` at edgeWidth, then `fill` at
// fillWidth over it, so that the stroke has an outline.
void strokeWithEdge(QPainter& painter, const QPainterPath& path, QColor edge, double edgeWidth, QColor fill,
                    double fillWidth);

// Turns a drawing with soft edges into an opaque picture on a colour key:
// edges are blended over `backdrop` (the colour they will usually stand on),
// nearly transparent pixels become `key`, and no drawn pixel may equal it.
QImage flattenOnKey(const QImage& drawing, QColor backdrop, QColor key);

// The ivory that characters stand on: their soft edges are blended for it.
inline const QColor kDialBackdrop{248, 240, 222};

// Draws each frame of a character into its own clipped slot of a strip
// and keys the result.
using FramePainter = void (*)(QPainter&, int frame);
QImage characterStrip(int frameWidth, int frameHeight, int frames, FramePainter paintFrame, QColor key);

// Writers. The 8-bit bitmap keeps the top-left pixel's colour exact as
// palette entry 0 and quantises the rest to at most 255 colours.
void writeBitmap8(const QImage& picture, const std::filesystem::path& file);
void writePng(const QImage& picture, const std::filesystem::path& file);
void writeWave8(const std::vector<std::uint8_t>& samples, int sampleRate, const std::filesystem::path& file);

// The pictures.
QImage clockFace();                                    // 150x150, key at the corners
QImage pumpkinetteStrip();                             // 2 frames of 75x100
QImage catStrip();                                     // 4 frames
QImage ghostStrip();                                   // 6 frames
QImage aboutPicture();                                 // 150x150 on black
QImage programIcon(int size);                          // transparent PNG content
std::vector<std::pair<unsigned, QImage>> menuIcons();  // id, 16x16 on its own key
constexpr int kChimeSampleRate = 11025;
std::vector<std::uint8_t> chime();  // unsigned 8-bit mono

// The built-in character drawn transparently, one frame at the origin;
// the About picture reuses it.
void paintPumpkinette(QPainter& painter, int frame);

}  // namespace art
