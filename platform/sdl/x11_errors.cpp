#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler xlibDefault = nullptr;

int DropMessageToClosedWindow(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return xlibDefault != nullptr ? xlibDefault(display, error) : 0;
}

}  // namespace

void DropErrorsOfMessagesToClosedWindows() {
    // The same Xlib that SDL loads at run time; it stays loaded, as the
    // handler is kept in it.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (xlib == nullptr) return;
    auto setHandler = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"));
    if (setHandler == nullptr) return;
    ErrorHandler previous = setHandler(DropMessageToClosedWindow);
    if (previous != DropMessageToClosedWindow) xlibDefault = previous;
}
