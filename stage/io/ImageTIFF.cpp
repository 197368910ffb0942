// TIFF decoding of Image through libtiff's RGBA interface, read from memory. libtiff
// hands back associated (premultiplied) alpha whatever the file stores.
#include "stage/io/Image.h"

#include "stage/platform/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <tiffio.h>

namespace stage {
namespace {

// The handle that libtiff passes back to the callbacks below. It borrows the caller's bytes, and
// both must stay alive until TIFFClose.
struct MemoryFile {
    const unsigned char* data;
    toff_t size;
    toff_t offset;
};

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* file = static_cast<MemoryFile*>(handle);
    // Testing the offset first keeps size - offset below from wrapping, as toff_t is unsigned and
    // a seek may have gone past the end.
    if (size <= 0 || file->offset >= file->size)
        return 0;
    toff_t n = static_cast<toff_t>(size);
    // A request reaching past the end is cut short: with size 100 and offset 90, asking for 20
    // bytes returns 10.
    if (n > file->size - file->offset)
        n = file->size - file->offset;
    memcpy(buffer, file->data + file->offset, static_cast<size_t>(n));
    file->offset += n;
    return static_cast<tsize_t>(n);
}

tsize_t writeProc(thandle_t, tdata_t, tsize_t) {
    return 0;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR)
        base = file->offset;
    else if (whence == SEEK_END)
        base = file->size;
    // A backward seek arrives as a large unsigned offset and works by wrap-around: from 100, an
    // offset of -4 lands on 96.
    const toff_t target = base + offset;
    // Seeking past the end is allowed (reads there return nothing), as with files.
    file->offset = target;
    return target;
}

// Nothing to release: decodeTIFF owns the MemoryFile and its caller the bytes.
int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return static_cast<MemoryFile*>(handle)->size;
}

// Returning 0 says that mapping is not available, so libtiff fetches data through readProc.
int mapProc(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void unmapProc(thandle_t, tdata_t, toff_t) {}

void onError(const char* module, const char* format, va_list args) {
    // Longer messages are cut to fit by vsnprintf.
    char message[512];
    vsnprintf(message, sizeof message, format, args);
    logPrint(LOG_ERROR, "Image", "TIFF %s: %s", module ? module : "", message);
}

// Unknown tags and similar are normal in TIFF files.
void onWarning(const char*, const char*, va_list) {}

// libtiff's handlers are global to the process, so they are set once, even when several threads
// decode at the same time.
void installHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(onError);
        TIFFSetWarningHandler(onWarning);
    });
}

} // namespace

bool Image::decodeTIFF(const unsigned char* data, size_t length) {
    // Must come before the open, so that errors found while opening also reach the log.
    installHandlers();
    MemoryFile file{data, static_cast<toff_t>(length), 0};
    // "r" opens for reading and "m" turns memory mapping off.
    TIFF* tif = TIFFClientOpen("memory", "rm", &file, readProc, writeProc, seekProc, closeProc,
                               sizeProc, mapProc, unmapProc);
    if (!tif)
        return false;
    // The zeros matter: if a tag is absent, its variable keeps 0 and isSizeAcceptable refuses the
    // picture.
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (!isSizeAcceptable(width, height)) {
        logPrint(LOG_ERROR, "Image", "TIFF: size %ux%u refused", width, height);
        TIFFClose(tif);
        return false;
    }
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    // Only the first extra sample is looked at. If it is not declared as alpha, the picture is
    // stored as RGB.
    const bool alpha =
        extraCount > 0 && extraTypes &&
        (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA || extraTypes[0] == EXTRASAMPLE_UNASSALPHA);
    // The raster takes 4 bytes per pixel even for RGB and exists beside m_data during the copy, so
    // peak memory is about twice that of the finished picture.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    const int ok =
        TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok)
        return false;
    const size_t channels = alpha ? 4 : 3;
    m_data.resize(raster.size() * channels);
    unsigned char* out = m_data.data();
    for (uint32_t packed : raster) {
        // Red sits in the lowest byte of the packed value: 0x80402010 gives R 0x10, G 0x20, B 0x40
        // and A 0x80.
        out[0] = static_cast<unsigned char>(TIFFGetR(packed));
        out[1] = static_cast<unsigned char>(TIFFGetG(packed));
        out[2] = static_cast<unsigned char>(TIFFGetB(packed));
        if (alpha)
            out[3] = static_cast<unsigned char>(TIFFGetA(packed));
        out += channels;
    }
    m_nWidth = static_cast<int>(width);
    m_nHeight = static_cast<int>(height);
    m_bHasAlpha = alpha;
    // Colours arrive already multiplied, so premultiplyAlpha must not be run on them.
    m_bPremultiplied = alpha;
    return true;
}

} // namespace stage
