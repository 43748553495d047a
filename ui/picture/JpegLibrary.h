// libjpeg, loaded the first time a picture embeds a JPEG stream rather than
// with the program: almost no BMP file holds one, and a library mapped at
// start is loaded and relocated before main and keeps pages resident in
// every run.
#pragma once

#include <QString>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

// The functions of libjpeg that decoding a stream calls.
struct JpegFunctions
{
    decltype(&jpeg_std_error) stdError;
    decltype(&jpeg_CreateDecompress) createDecompress;
    decltype(&jpeg_mem_src) memSrc;
    decltype(&jpeg_read_header) readHeader;
    decltype(&jpeg_start_decompress) startDecompress;
    decltype(&jpeg_read_scanlines) readScanlines;
    decltype(&jpeg_finish_decompress) finishDecompress;
    decltype(&jpeg_destroy_decompress) destroyDecompress;
};

// The functions, the library loaded on the first call from any thread and
// kept to the end. Null when it cannot be loaded or lacks one of them, with
// why in `reason`, the same each time.
const JpegFunctions *LoadJpegLibrary(QString *reason);
