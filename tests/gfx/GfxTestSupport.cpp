/*
 * Supplies temporary directories and encoded pictures to the tests. TempDir owns a unique
 * directory from construction to destruction, and write() fills it. The PNG and TIFF encoders
 * write to a file in a TempDir of their own and return its bytes through readAll() before the
 * directory goes, while the JPEG encoder works in memory. An empty vector from the PNG or TIFF
 * encoder means that writing failed.
 */
#include "GfxTestSupport.h"

#include "stage/io/Image.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <stdexcept>
#include <tiffio.h>

namespace gfxtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "gfxtest-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer that ends
    // in a zero byte.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = buf.data();
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal without throwing. An exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    // The name must be relative: joining with an absolute path would drop m_path and write outside
    // the directory.
    const std::filesystem::path full = std::filesystem::path(m_path) / relative;
    std::filesystem::create_directories(full.parent_path());
    // An existing file is replaced. The stream closes on return, so the caller can read the whole
    // file at once.
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return full.string();
}

std::string TempDir::write(const std::string& relative, const std::string& text) const {
    return write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> readAll(const std::string& path) {
    // A file that cannot be opened gives an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> encodePNG(const std::vector<uint8_t>& pixels, int width, int height,
                               bool alpha) {
    TempDir dir;
    const std::string path = dir.path() + "/p.png";
    if (!stage::Image::writePNG(path, pixels.data(), width, height, alpha))
        return {};
    return readAll(path);
}

std::vector<uint8_t> encodeJPEG(const std::vector<uint8_t>& rgb, int width, int height, bool gray) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard handler prints a message and exits the process on a fatal error, so there are
    // no error codes to check below.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates one itself and leaves it to the caller to free.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = gray ? 1 : 3;
    info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first. The quality follows,
    // because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * info.input_components);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The input has three bytes per pixel even for gray output, which takes the first of
            // them: with width 2, row 0 uses bytes 0 and 3.
            const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            if (gray)
                row[x] = p[0];
            else
                memcpy(&row[static_cast<size_t>(x) * 3], p, 3);
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    // Finishing flushes the last data and sets the final out and size, so the bytes are copied
    // after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    free(out);
    return bytes;
}

std::vector<uint8_t> encodeTIFF(const std::vector<uint8_t>& pixels, int width, int height,
                                bool alpha) {
    TempDir dir;
    const std::string path = dir.path() + "/p.tif";
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return {};
    const uint16_t channels = alpha ? 4 : 3;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (alpha) {
        // Declares the fourth channel as alpha that is not multiplied into the colours. Without
        // the tag a reader would not know what the channel means.
        const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    for (int y = 0; y < height; ++y) {
        // Rows are packed without padding: in a 2 x 2 picture with alpha, row 1 is bytes 8 to 15.
        // The copy is needed because TIFFWriteScanline takes a buffer that it may change.
        std::vector<uint8_t> row(pixels.begin() + static_cast<long>(y) * width * channels,
                                 pixels.begin() + static_cast<long>(y + 1) * width * channels);
        TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0);
    }
    // Closing writes the directory with the tags, so the file is complete only after this call.
    TIFFClose(tif);
    return readAll(path);
}

} // namespace gfxtest
