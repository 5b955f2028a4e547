// Canvases, colour keying, character strips, palette quantisation and the
// file writers.
#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <stdexcept>

#include "art.h"

namespace art {
namespace {

// Below this coverage a pixel counts as background: a faint fringe would
// show as a halo once the edge is blended over the backdrop.
constexpr int kMinimumAlpha = 64;
// As many entries as an 8-bit index can name; entry 0 is taken by the key, which leaves 255 for
// medianCut.
constexpr int kPaletteSize = 256;

void putLe16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

// Low half first, each half low byte first: 0x12345678 is written as 78 56 34 12.
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    putLe16(out, value & 0xFFFF);
    putLe16(out, value >> 16);
}

// The array type admits only four-character literals; their terminating zero is not written.
void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

void writeBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& file) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One check serves both steps, as a stream that failed to open stays failed through the write.
    if (!stream) throw std::runtime_error("cannot write " + file.string());
}

// Green moves one step towards the middle, so it cannot leave 0 to 255: key 255, 0, 255 gives 255,
// 1, 255. The comparison includes alpha, so both colours must be opaque.
QRgb nudgedAwayFrom(QRgb colour, QRgb key) {
    if (colour != key) return colour;
    const int green = qGreen(colour);
    return qRgb(qRed(colour), green < 128 ? green + 1 : green - 1, qBlue(colour));
}

// Median cut over the picture's colour histogram, weighted by pixel count.
struct ColourCount {
    QRgb colour;
    long count;
};

using Box = std::vector<ColourCount>;

int channel(QRgb colour, int which) { return which == 0 ? qRed(colour) : which == 1 ? qGreen(colour) : qBlue(colour); }

// The channel with the widest spread and that spread.
std::pair<int, int> widestChannel(const Box& box) {
    // Starting at -1 lets even a single-colour box report channel 0 with spread 0. The box must
    // not be empty, since the extremes are dereferenced; on a tie the earlier channel stays.
    std::pair<int, int> best{0, -1};
    for (int which = 0; which < 3; ++which) {
        const auto [low, high] = std::minmax_element(box.begin(), box.end(), [which](auto& a, auto& b) {
            return channel(a.colour, which) < channel(b.colour, which);
        });
        const int spread = channel(high->colour, which) - channel(low->colour, which);
        if (spread > best.second) best = {which, spread};
    }
    return best;
}

long boxWeight(const Box& box) {
    long total = 0;
    for (const auto& entry : box) total += entry.count;
    return total;
}

// Keeps the lower part in `box` and returns the upper. It needs at least two entries; the cut then
// stays between 1 and size - 1, so neither part is empty. Sorted counts 2, 3, 4, 1 have half 5: 2
// + 3 fits, adding 4 does not, so the parts are 2, 3 and 4, 1.
Box splitAtMedian(Box& box) {
    const int which = widestChannel(box).first;
    std::stable_sort(box.begin(), box.end(),
                     [which](auto& a, auto& b) { return channel(a.colour, which) < channel(b.colour, which); });
    const long half = boxWeight(box) / 2;
    long seen = box[0].count;
    std::size_t cut = 1;
    while (cut < box.size() - 1 && seen + box[cut].count <= half) seen += box[cut++].count;
    Box upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
    box.resize(cut);
    return upper;
}

QRgb boxAverage(const Box& box) {
    std::array<long, 3> sum{};
    const long weight = boxWeight(box);
    for (const auto& entry : box)
        for (int which = 0; which < 3; ++which) sum[which] += channel(entry.colour, which) * entry.count;
    // Adding half the weight rounds to nearest: value 10 three times and 20 once gives (50 + 2) /
    // 4 = 13. A box of one colour returns that colour exactly.
    auto mean = [&](int which) { return static_cast<int>((sum[which] + weight / 2) / weight); };
    return qRgb(mean(0), mean(1), mean(2));
}

std::vector<QRgb> medianCut(Box all, int colours) {
    std::vector<Box> boxes{std::move(all)};
    while (static_cast<int>(boxes.size()) < colours) {
        // Spread times pixel count favours boxes where averaging would cost the most, rather than
        // merely large or merely varied ones.
        auto widest = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
            return widestChannel(a).second * boxWeight(a) < widestChannel(b).second * boxWeight(b);
        });
        // A box of two distinct colours scores above 0 and a single colour scores 0, so a
        // single-colour winner means nothing is left to split. That is how a picture with few
        // enough colours keeps them exactly.
        if (widest->size() < 2) break;
        // Taken out before the push_back, which may reallocate `boxes` and invalidate `widest`.
        Box upper = splitAtMedian(*widest);
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> palette;
    for (const auto& box : boxes) palette.push_back(boxAverage(box));
    return palette;
}

// Palette entry 0 is the key; the others hold the picture's colours,
// exactly when they fit, else their median cut.
std::vector<QRgb> buildPalette(const QImage& picture, QRgb key) {
    std::map<QRgb, long> histogram;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (const QRgb colour = picture.pixel(x, y) | 0xFF000000; colour != key) ++histogram[colour];
    Box all;
    for (const auto& [colour, count] : histogram) all.push_back({colour, count});
    std::vector<QRgb> palette{key};
    // A picture of key pixels alone has an empty histogram, which medianCut cannot take. The nudge
    // is needed because an average can land on the key even though no counted colour equals it.
    if (!all.empty())
        for (QRgb colour : medianCut(std::move(all), kPaletteSize - 1)) palette.push_back(nudgedAwayFrom(colour, key));
    return palette;
}

// Squared distance with green weighted most and blue least; its maximum, 9 * 255 * 255, fits an
// int.
int distance2(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Index 0 is given only for an exact match with the key; the search starts at 1, so a drawn colour
// close to the key does not turn into background.
std::uint8_t nearestEntry(const std::vector<QRgb>& palette, QRgb colour) {
    if (colour == palette[0]) return 0;
    std::size_t best = 1;
    for (std::size_t i = 2; i < palette.size(); ++i)
        if (distance2(palette[i], colour) < distance2(palette[best], colour)) best = i;
    return static_cast<std::uint8_t>(best);
}

std::vector<std::uint8_t> indexedRows(const QImage& picture, const std::vector<QRgb>& palette) {
    // Bitmap rows are padded to a multiple of four bytes: width 75 takes 76, width 150 takes 152.
    // The padding keeps the initial 0.
    const int stride = (picture.width() + 3) & ~3;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride) * picture.height(), 0);
    // The palette search runs once per distinct colour instead of once per pixel.
    std::map<QRgb, std::uint8_t> cache;
    for (int y = 0; y < picture.height(); ++y) {
        const std::size_t row = static_cast<std::size_t>(picture.height() - 1 - y) * stride;  // bottom-up
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha is forced as in buildPalette, so key pixels compare equal to entry 0.
            const QRgb colour = picture.pixel(x, y) | 0xFF000000;
            auto found = cache.find(colour);
            if (found == cache.end()) found = cache.emplace(colour, nearestEntry(palette, colour)).first;
            rows[row + x] = found->second;
        }
    }
    return rows;
}

}  // namespace

QImage transparentCanvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so the fill is required.
    canvas.fill(Qt::transparent);
    return canvas;
}

void prepare(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

void strokeWithEdge(QPainter& painter, const QPainterPath& path, QColor edge, double edgeWidth, QColor fill,
                    double fillWidth) {
    // A brush left on the painter would fill the path's area. The visible outline is half the
    // difference of the widths on each side: 5 and 3 leave 1.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, edgeWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
    painter.setPen(QPen(fill, fillWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
}

QImage flattenOnKey(const QImage& drawing, QColor backdrop, QColor key) {
    const QImage source = drawing.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage flat(source.size(), QImage::Format_RGB32);
    const QRgb keyRgb = key.rgb();
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb pixel = source.pixel(x, y);
            const int alpha = qAlpha(pixel);
            if (alpha < kMinimumAlpha) {
                flat.setPixel(x, y, keyRgb);
                continue;
            }
            // The drawn channel is already multiplied by alpha, so only the backdrop's share is
            // added. With alpha 128, drawn 100 over 240 gives 100 + 120 = 220; as drawn never
            // exceeds alpha, the sum stays within 255.
            auto blend = [&](int drawn, int under) { return drawn + (under * (255 - alpha) + 127) / 255; };
            const QRgb blended = qRgb(blend(qRed(pixel), backdrop.red()), blend(qGreen(pixel), backdrop.green()),
                                      blend(qBlue(pixel), backdrop.blue()));
            flat.setPixel(x, y, nudgedAwayFrom(blended, keyRgb));
        }
    }
    return flat;
}

QImage characterStrip(int frameWidth, int frameHeight, int frames, FramePainter paintFrame, QColor key) {
    QImage drawing = transparentCanvas(frameWidth * frames, frameHeight);
    QPainter painter(&drawing);
    prepare(painter);
    for (int frame = 0; frame < frames; ++frame) {
        // Saved per frame so that translation, clip and pens do not carry into the next one.
        painter.save();
        painter.translate(frameWidth * frame, 0.0);
        // Set after the translation, so the rectangle is in the frame's own coordinates.
        painter.setClipRect(0, 0, frameWidth, frameHeight);
        paintFrame(painter, frame);
        painter.restore();
    }
    painter.end();
    return flattenOnKey(drawing, kDialBackdrop, key);
}

void writeBitmap8(const QImage& picture, const std::filesystem::path& file) {
    // The corner pixel decides the key, so the picture must have at least one pixel and background
    // in that corner.
    const std::vector<QRgb> palette = buildPalette(picture, picture.pixel(0, 0) | 0xFF000000);
    const std::vector<std::uint8_t> rows = indexedRows(picture, palette);
    // File header, info header and a full colour table: 14 + 40 + 1024 = 1078, which is also the
    // offset of the pixels.
    constexpr std::uint32_t kHeaders = 14 + 40 + 4 * kPaletteSize;
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'B', 'M'});
    putLe32(out, kHeaders + static_cast<std::uint32_t>(rows.size()));
    putLe32(out, 0);
    putLe32(out, kHeaders);
    putLe32(out, 40);
    putLe32(out, picture.width());
    // A positive height declares bottom-up rows, the order indexedRows produces.
    putLe32(out, picture.height());
    putLe16(out, 1);
    putLe16(out, 8);
    putLe32(out, 0);  // BI_RGB
    putLe32(out, static_cast<std::uint32_t>(rows.size()));
    putLe32(out, 2835);  // 72 dots per inch
    putLe32(out, 2835);
    putLe32(out, kPaletteSize);
    putLe32(out, 0);
    for (int i = 0; i < kPaletteSize; ++i) {
        // Unused entries are filled with black, because the offset above counts all 256.
        const QRgb colour = i < static_cast<int>(palette.size()) ? palette[i] : qRgb(0, 0, 0);
        out.insert(out.end(), {static_cast<std::uint8_t>(qBlue(colour)), static_cast<std::uint8_t>(qGreen(colour)),
                               static_cast<std::uint8_t>(qRed(colour)), 0});
    }
    out.insert(out.end(), rows.begin(), rows.end());
    writeBytes(out, file);
}

void writePng(const QImage& picture, const std::filesystem::path& file) {
    if (!picture.convertToFormat(QImage::Format_ARGB32).save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot write " + file.string());
}

void writeWave8(const std::vector<std::uint8_t>& samples, int sampleRate, const std::filesystem::path& file) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    // Counts what follows this field: the form tag, the format chunk, and the data chunk with its
    // pad byte. For 5 samples it is 4 + 24 + 14 = 42.
    putLe32(out, 4 + (8 + 16) + (8 + dataBytes + (dataBytes & 1)));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLe32(out, 16);
    putLe16(out, 1);  // PCM
    putLe16(out, 1);  // mono
    putLe32(out, sampleRate);
    putLe32(out, sampleRate);  // bytes per second
    putLe16(out, 1);           // block align
    putLe16(out, 8);
    putTag(out, "data");
    putLe32(out, dataBytes);
    out.insert(out.end(), samples.begin(), samples.end());
    // Chunks are padded to even length; the data size above leaves the pad out. 0x80 is silence in
    // unsigned 8-bit sound.
    if (dataBytes & 1) out.push_back(0x80);
    writeBytes(out, file);
}

}  // namespace art
