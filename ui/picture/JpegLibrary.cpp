/*
 * Opens libjpeg at run time and looks up its functions by name, filling a table through which
 * callers reach them. The attempt runs once; its outcome, table or failure text, stays in a
 * function-local static that answers later calls, so a failed load is not tried again.
 */
#include "ui/picture/JpegLibrary.h"

#include <dlfcn.h>

namespace {

// The library the headers describe, by its soname.
static_assert(JPEG_LIB_VERSION == 62, "the soname below is that of the libjpeg 6.2 ABI");
constexpr char kLibrary[] = "libjpeg.so.62";

struct Loaded
{
    JpegFunctions functions{};
    bool complete = false;
    QString failure;
};

// `Function` is deduced from the table's field, itself declared from jpeglib.h, so the cast yields
// the signature the header gives.
template <typename Function>
bool Bind(void *library, const char *name, Function &function, QString &failure)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    if (function == nullptr)
        failure = QStringLiteral("%1 lacks %2").arg(QLatin1String(kLibrary), QLatin1String(name));
    return function != nullptr;
}

Loaded Load()
{
    Loaded loaded;
    // RTLD_NOW resolves the library's own references here, so an unresolved one fails the load
    // rather than a later decode.
    void *library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.failure = QStringLiteral("%1 cannot be loaded").arg(QLatin1String(kLibrary));
        if (const char *why = ::dlerror())
            loaded.failure += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(why));
        return loaded;
    }
    JpegFunctions &f = loaded.functions;
    // The chain below stops at the first name not found: `failure` names that one, and the fields
    // after it stay null.
    QString &failure = loaded.failure;
    // A library without one of them is left loaded, unused.
    loaded.complete = Bind(library, "jpeg_std_error", f.stdError, failure) &&
                      Bind(library, "jpeg_CreateDecompress", f.createDecompress, failure) &&
                      Bind(library, "jpeg_mem_src", f.memSrc, failure) &&
                      Bind(library, "jpeg_read_header", f.readHeader, failure) &&
                      Bind(library, "jpeg_start_decompress", f.startDecompress, failure) &&
                      Bind(library, "jpeg_read_scanlines", f.readScanlines, failure) &&
                      Bind(library, "jpeg_finish_decompress", f.finishDecompress, failure) &&
                      Bind(library, "jpeg_destroy_decompress", f.destroyDecompress, failure);
    return loaded;
}

} // namespace

const JpegFunctions *LoadJpegLibrary(QString *reason)
{
    static const Loaded loaded = Load();
    if (loaded.complete)
        return &loaded.functions;
    *reason = loaded.failure;
    return nullptr;
}
