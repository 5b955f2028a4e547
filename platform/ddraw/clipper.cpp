/*
 * Gives the clipper its interface id and its answer to interface queries, and makes one for
 * callers that need not see its class.
 */
#include "platform/ddraw/clipper.h"

#include "platform/ddraw/display.h"

const IID IID_IDirectDrawClipper = {0x6C14DB85, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace platform::ddraw {

HRESULT Clipper::QueryInterface(REFIID iid, void** object) {
    return platform::AnswerQuery<IDirectDrawClipper>(this, {&IID_IUnknown, &IID_IDirectDrawClipper}, iid, object);
}

IDirectDrawClipper* NewClipper() { return new Clipper; }

}  // namespace platform::ddraw
