#pragma once
// How libpng's errors reach the code that called it: libpng leaves by a long jump, so
// the message is kept here for the caller to tell, and nothing with a destructor may
// live between the setjmp and the call that fails.
#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace eng {

struct PngFailure {
    std::jmp_buf jump;
    char message[256];

    /// The error and warning handlers to hand libpng, with the failure as error pointer.
    static void onError(png_structp png, png_const_charp message) {
        auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
        std::snprintf(failure->message, sizeof failure->message, "%s", message ? message : "PNG error");
        std::longjmp(failure->jump, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
};

}  // namespace eng
