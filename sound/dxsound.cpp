/*
 * Loads one WAVE sound into a DirectSound buffer and plays it. Load has CreateBuffer open the
 * stream through LoadWave, find the data chunk and create the device and buffer; it then copies
 * the samples in and closes the stream, so playback needs only the device and the buffer. Play,
 * Stop, Rewind and the status queries take a null m_pBuffer to mean that no sound is loaded and
 * return FALSE.
 */
#include "sound/dxsound.h"

#include "platform/framework.h"
#include "platform/kernel.h"
#include "sound/wave.h"

IMPLEMENT_DYNAMIC(CDXSound, CObject)

namespace {

constexpr DWORD kStaticBufferFlags = DSBCAPS_STATIC | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS;

}  // namespace

CDXSound::~CDXSound() {
    CDXSound::Stop();
    Drop();
}

BOOL CDXSound::LoadFromFile(CWnd* window, LPCSTR fileName) { return Load(window, fileName, FALSE); }

BOOL CDXSound::LoadFromResource(CWnd* window, UINT id) { return Load(window, MAKEINTRESOURCE(id), TRUE); }

// Releasing first leaves the pointers null, so a failure at any later step can be undone by the
// same Release, however far CreateBuffer got.
BOOL CDXSound::Load(CWnd* window, LPCSTR source, BOOL fromResource) {
    Release();
    LPVOID part = nullptr;
    DWORD partBytes = 0;
    LPVOID unusedPart = nullptr;
    DWORD unusedBytes = 0;
    // The lock starts at 0 and spans the whole buffer, so it cannot wrap round and the second part
    // stays unused. The size must be taken here, because ReadWaveData lowers m_ckData.cksize.
    if (!CreateBuffer(window, source, fromResource) ||
        FAILED(m_pBuffer->Lock(0, m_ckData.cksize, &part, &partBytes, &unusedPart, &unusedBytes, 0))) {
        Release();
        return FALSE;
    }
    UINT actual = 0;
    ReadWaveData(m_hmmio, partBytes, static_cast<BYTE*>(part), &m_ckData, &actual);
    m_pBuffer->Unlock(part, partBytes, nullptr, 0);
    // The format block had to live until the buffer was created from it. CloseWave nulls both
    // pointers, so the call in Drop then finds nothing to free.
    CloseWave(&m_pFormat, &m_hmmio);
    return TRUE;
}

BOOL CDXSound::CreateBuffer(CWnd* window, LPCSTR source, BOOL fromResource) {
    if (LoadWave(source, &m_hmmio, &m_pFormat, &m_ckRiff, fromResource) != 0) return FALSE;
    if (m_pFormat->wFormatTag != WAVE_FORMAT_PCM) return FALSE;
    // The first chunk after the form type, so that "data" is found before or after "fmt ".
    if (mmioSeek(m_hmmio, static_cast<LONG>(m_ckRiff.dwDataOffset + 4), SEEK_SET) == -1) return FALSE;
    m_ckData.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(m_hmmio, &m_ckData, &m_ckRiff, MMIO_FINDCHUNK) != 0) return FALSE;
    if (FAILED(DirectSoundCreate(nullptr, &m_pDS, nullptr)) || !m_pDS) return FALSE;
    if (FAILED(m_pDS->SetCooperativeLevel(window ? window->GetSafeHwnd() : nullptr, DSSCL_NORMAL))) return FALSE;
    m_pWnd = window;
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = kStaticBufferFlags;
    description.dwBufferBytes = m_ckData.cksize;
    description.lpwfxFormat = m_pFormat;
    return SUCCEEDED(m_pDS->CreateSoundBuffer(&description, &m_pBuffer, nullptr)) && m_pBuffer ? TRUE : FALSE;
}

void CDXSound::Release() {
    Stop();
    Drop();
}

void CDXSound::Drop() {
    CloseWave(&m_pFormat, &m_hmmio);
    if (m_pBuffer) {
        // The buffer goes before the device that created it.
        m_pBuffer->Release();
        m_pBuffer = nullptr;
    }
    m_pWnd = nullptr;
    if (m_pDS) {
        m_pDS->Release();
        m_pDS = nullptr;
    }
}

BOOL CDXSound::Play(BOOL loop) {
    Stop();
    if (!m_pBuffer) return FALSE;
    return SUCCEEDED(m_pBuffer->Play(0, 0, loop ? DSBPLAY_LOOPING : 0)) ? TRUE : FALSE;
}

BOOL CDXSound::Stop() {
    if (!m_pBuffer) return FALSE;
    // The wait that follows ends even if the status query fails, because HasStatus then returns
    // FALSE.
    m_pBuffer->Stop();
    while (IsPlaying()) Sleep(0);
    return TRUE;
}

BOOL CDXSound::Rewind() {
    if (!m_pBuffer) return FALSE;
    return SUCCEEDED(m_pBuffer->SetCurrentPosition(0)) ? TRUE : FALSE;
}

BOOL CDXSound::IsPlaying() { return HasStatus(DSBSTATUS_PLAYING); }

BOOL CDXSound::IsBufferLost() { return HasStatus(DSBSTATUS_BUFFERLOST); }

BOOL CDXSound::HasStatus(DWORD flag) {
    if (!m_pBuffer) return FALSE;
    DWORD status = 0;
    return SUCCEEDED(m_pBuffer->GetStatus(&status)) && (status & flag) ? TRUE : FALSE;
}
