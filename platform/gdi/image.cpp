// LoadImageA for bitmaps: BMP bytes from a file or a resource into a bitmap.
#include <algorithm>
#include <optional>
#include <string>

#include "platform/gdi.h"
#include "platform/gdi/bitmap_file.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/outside_file.h"
#include "platform/resources.h"

namespace {

std::optional<std::string> readResource(HINSTANCE module, LPCSTR name) {
    HRSRC resource = FindResourceA(module, name, RT_BITMAP);
    if (resource == nullptr) return std::nullopt;
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, resource)));
    if (data == nullptr) return std::nullopt;
    // The length is passed explicitly because BMP data contains zero bytes that would end a plain
    // C string.
    return std::string(data, SizeofResource(module, resource));
}

HBITMAP dibSection(const platform::DecodedBitmap& picture) {
    platform::PixelFormat format =
        platform::MaskedFormat(picture.bitsPerPixel, picture.redMask, picture.greenMask, picture.blueMask);
    if (!picture.palette.empty()) format.palette = std::make_shared<const platform::Palette>(picture.palette);
    auto* bitmap = new GdiBitmap(format, picture.width, picture.height, true);
    const platform::PixelBuffer& pixels = bitmap->store.buffer;
    // The picture's rows are top-down, while the bitmap may store them in another order; row(y)
    // finds each row's place, so they are copied one at a time.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(&picture.pixels[static_cast<std::size_t>(y) * picture.stride], picture.stride, pixels.row(y));
    return bitmap;
}

HBITMAP inDisplayFormat(HBITMAP dib) {
    const platform::PixelBuffer& from = dib->store.buffer;
    auto* bitmap =
        new GdiBitmap(platform::DisplayFormatOfDepth(platform::DisplayBitsPerPixel()), from.width, from.height, true);
    platform::CopyPixels(bitmap->store.buffer, 0, 0, from, 0, 0, from.width, from.height, nullptr);
    // Takes over the bitmap passed in. It must be freed after the copy, because from refers to its
    // pixels.
    DeleteObject(dib);
    return bitmap;
}

}  // namespace

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    // Only the picture's own size is supported, so a request to scale is refused.
    if (name == nullptr || type != IMAGE_BITMAP || width != 0 || height != 0) return nullptr;
    bool fromFile = (flags & LR_LOADFROMFILE) != 0;
    // An integer resource name is a number in a pointer's clothes and can't be read as a path.
    if (fromFile && IS_INTRESOURCE(name)) return nullptr;
    std::optional<std::string> bytes =
        fromFile ? platform::ReadRegularFile(name, platform::MaxBitmapFileBytes) : readResource(instance, name);
    // Missing, unreadable or malformed input all end in null, before any bitmap is created.
    if (!bytes) return nullptr;
    auto picture = platform::DecodeBitmapFile(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    if (!picture) return nullptr;
    HBITMAP bitmap = dibSection(*picture);
    // With LR_CREATEDIBSECTION the caller gets the file's own depth and palette; otherwise the
    // bitmap is converted to the display's format and the first one freed.
    return (flags & LR_CREATEDIBSECTION) ? bitmap : inDisplayFormat(bitmap);
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    // Zero flags mean a resource rather than a file, converted to the display's format.
    return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}
