// A library that the program's loader takes for libjpeg: it has every
// function the loader binds but the last one. None of them is ever called.
extern "C" {
void jpeg_std_error() {}
void jpeg_CreateDecompress() {}
void jpeg_mem_src() {}
void jpeg_read_header() {}
void jpeg_start_decompress() {}
void jpeg_read_scanlines() {}
void jpeg_finish_decompress() {}
}
