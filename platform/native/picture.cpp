// Pictures read with Qt's image readers: GIF is in Qt's base, WebP comes with
// Debian's qt6-image-formats-plugins.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>

#include <cstring>

#include "platform/native/native.h"

namespace platform::native {

namespace {

// A picture of 16384 by 16384 pixels is 1 GiB as ARGB: Qt's own limit is lower.
constexpr int kAllocationLimitMiB = 1100;

// Reads over the bytes without copying them; they outlive the reader.
struct Reader {
    explicit Reader(const std::string& bytes)
        : data(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))), buffer(&data) {
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
        reader.setAllocationLimit(kAllocationLimitMiB);
    }
    QByteArray data;
    QBuffer buffer;
    QImageReader reader;
};

bool LooksLikeWebP(const std::string& bytes) {
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0;
}

PictureKind KindOf(const QByteArray& format) {
    if (format == "gif") return PictureKind::Gif;
    if (format == "webp") return PictureKind::WebP;
    if (format == "png") return PictureKind::Png;
    return PictureKind::Unknown;
}

// The readers' own warnings (libpng's among them) would come before the one
// line the program says of a picture it refuses.
void SilenceImageReaders() {
    static const QLoggingCategory::CategoryFilter others =
        QLoggingCategory::installFilter([](QLoggingCategory* category) {
            if (others) others(category);
            if (std::strcmp(category->categoryName(), "qt.gui.imageio") == 0)
                for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg}) category->setEnabled(type, false);
        });
}

}  // namespace

PictureKind ProbePicture(const std::string& bytes) {
    SilenceImageReaders();
    Reader r(bytes);
    const PictureKind kind = r.reader.canRead() ? KindOf(r.reader.format()) : PictureKind::Unknown;
    if (kind == PictureKind::Unknown && LooksLikeWebP(bytes) && !QImageReader::supportedImageFormats().contains("webp"))
        return PictureKind::WebPWithoutReader;
    return kind;
}

bool DecodePictureFrames(
    const std::string& bytes,
    const std::function<bool(const std::uint32_t* argb, int width, int height, int delayMilliseconds)>& frame) {
    Reader r(bytes);
    int decoded = 0;
    while (r.reader.canRead()) {
        QImage image = r.reader.read();
        if (image.isNull()) return false;
        ++decoded;
        image.convertTo(QImage::Format_ARGB32);
        const int delay = r.reader.nextImageDelay();
        if (!frame(reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                   delay > 0 ? delay : 0))
            return true;
        if (!r.reader.supportsAnimation()) break;
    }
    return decoded > 0;
}

}  // namespace platform::native
