// The engine's sprites: a strip of equal frames, stepped in turn.
#include "engine/dxsprite.h"

#include <gtest/gtest.h>

#include "dx_fixture.h"

namespace {

// Frame i of a sprite lands at the sprite's position; the image's columns are
// told apart by their red value.
TEST(CDXSpriteFrames, FramesAreEqualStripsWithTheRemainderNeverShown) {
    Display display(32);
    // Frame width is the image width divided by the frame count, rounded down: 100 / 3 gives 33,
    // so frame 2 covers columns 66 to 98 and column 99 belongs to no frame.
    struct Case {
        int width;
        DWORD frames, frame;
        int firstColumn, frameWidth;
    } cases[] = {{150, 2, 0, 0, 75}, {150, 2, 1, 75, 75}, {100, 3, 0, 0, 33}, {100, 3, 1, 33, 33}, {100, 3, 2, 66, 33}};
    for (const Case& k : cases) {
        CDXSprite sprite;
        ASSERT_TRUE(sprite.CreateBlank(display.dd, 0, 0, k.width, 2, k.frames, "strip"));
        CDXImage* image = sprite.GetImage();
        image->Fill(0);
        HDC dc = image->GetDC();
        // Red is the column plus one, so even column 0 differs from the black fill, and 150 still
        // fits in a byte.
        for (int x = 0; x < k.width; ++x) SetPixel(dc, x, 0, RGB(x + 1, 0, 0));
        image->ReleaseDC(dc);
        CDXImage dest;
        dest.CreateBlank(display.dd, 200, 2);
        // Blue occurs in no strip, so the first column past the frame shows whether the blit
        // stopped in time.
        dest.Fill(0x0000FF);
        sprite.SetFrame(k.frame);
        EXPECT_EQ(sprite.GetFrameWidth(), k.frameWidth);
        ASSERT_TRUE(sprite.DrawFast(dest.GetSurface(), DDBLTFAST_WAIT));
        EXPECT_EQ(ColorAt(dest, 0, 0), RGB(k.firstColumn + 1, 0, 0)) << k.width << "/" << k.frame;
        EXPECT_EQ(ColorAt(dest, k.frameWidth - 1, 0), RGB(k.firstColumn + k.frameWidth, 0, 0));
        EXPECT_EQ(ColorAt(dest, k.frameWidth, 0), RGB(0, 0, 255));
    }
}

TEST(CDXSpriteFrames, FrameStepsAndEmptySprites) {
    Display display(32);
    CDXSprite sprite;
    // The pointer is no surface; an empty sprite has to return before it uses its destination.
    EXPECT_FALSE(sprite.DrawFast(reinterpret_cast<IDirectDrawSurface3*>(&sprite), DDBLTFAST_WAIT));
    EXPECT_EQ(sprite.GetFrameWidth(), -1);
    EXPECT_FALSE(sprite.CreateFromFile(display.dd, "/nonexistent.bmp", 1, 2, 0, "zero"));
    EXPECT_FALSE(sprite.CreateFromFile(display.dd, "/nonexistent.bmp", 1, 2, 3, "missing"));
    // The name is kept even though loading failed.
    EXPECT_EQ(sprite.GetName(), "missing");
    EXPECT_FALSE(sprite.IsValid());
    ASSERT_TRUE(sprite.CreateBlank(display.dd, 0, 0, 30, 10, 3, nullptr));
    EXPECT_EQ(sprite.GetName(), "");
    // Three frames are numbered 0 to 2, so 3 is out of range and the sprite stays at 0.
    sprite.SetFrame(3);
    EXPECT_EQ(sprite.GetFrame(), 0u);
    sprite.SetFrame(2);
    // FALSE holds the last frame, whereas TRUE wraps round to the first.
    sprite.NextFrame(FALSE);
    EXPECT_EQ(sprite.GetFrame(), 2u);
    sprite.NextFrame(TRUE);
    EXPECT_EQ(sprite.GetFrame(), 0u);
}

}  // namespace
