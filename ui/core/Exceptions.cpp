/*
 * Finds the text for a stored error by rethrowing it, so the pointer must not be null.
 */
#include "ui/core/Exceptions.h"

#include <new>

QString MessageOf(std::exception_ptr error)
{
    // The handler for std::exception comes after the two derived types, which it would otherwise
    // catch.
    try {
        std::rethrow_exception(error);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::bad_alloc &) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
