/*
 * Drives an X server from the tests through a separate Xlib connection for each XDisplay object.
 * Listings and waits walk the direct children of the root window, and pixel reads take the root
 * window's image. Pointer moves and button presses go through XTest, and XSync pushes them out
 * before the call returns. The open connections sit in a shared set, and while it is non-empty a
 * process-wide error handler swallows X errors on them and passes others to the handler that was
 * there before. Every Wait function checks at least once, even with a zero timeout, then sleeps a
 * short slice between checks until its deadline.
 */
#include "support/XDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// The connections of live XDisplay objects; an X error raised on any of them is ignored by the
// handler below.
std::set<Display*> g_ours;
XErrorHandler g_previousHandler = nullptr;

// A window may go between the moment it is listed and the moment it is asked about; Xlib's own
// handler would end the test for that. Errors on other connections (the toolkit's, in-process) go to
// the handler that was there before.
int IgnoreVanishedWindows(Display* display, XErrorEvent* error) {
    // Returning 0 lets Xlib carry on; when there is no previous handler to chain to, errors on
    // other connections are dropped as well.
    if (g_ours.count(display) || !g_previousHandler) return 0;
    return g_previousHandler(display, error);
}

}  // namespace

// XOpenDisplay with null opens the display named by the DISPLAY environment variable.
XDisplay::XDisplay() : m_display(XOpenDisplay(nullptr)) {
    if (!m_display) throw std::runtime_error("no X display");
    // Only the first connection installs the handler, so a second XDisplay never records
    // IgnoreVanishedWindows as the previous handler and chains to itself.
    if (g_ours.empty()) g_previousHandler = XSetErrorHandler(IgnoreVanishedWindows);
    g_ours.insert(m_display);
}

XDisplay::~XDisplay() {
    XCloseDisplay(m_display);
    g_ours.erase(m_display);
    // The last connection to close puts the earlier handler back.
    if (g_ours.empty()) XSetErrorHandler(g_previousHandler);
}

namespace {

// Prefers the UTF-8 _NET_WM_NAME property, reading up to 1024 32-bit units, and falls back to
// WM_NAME through XFetchName when that read fails or hands back no data; a window with neither
// yields an empty string.
std::string TitleOf(Display* display, Window window) {
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // For 8-bit data, count is the number of bytes, so the title is taken without relying on a
        // terminating nul.
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
    }
    return title;
}

// Visits only the root's direct children that are viewable, in XQueryTree's order, which is
// stacking order from bottom to top; a child that vanishes before XGetWindowAttributes is skipped,
// because that call then fails and the error handler swallows the error.
template <typename Visit>
void ForEachMappedTopLevel(Display* display, Visit visit) {
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    // XQueryTree writes the root back into root; a failure leaves nothing to visit or free.
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
            visit(children[i]);
    }
    if (children) XFree(children);
}

}  // namespace

std::vector<std::string> XDisplay::Titles() {
    std::vector<std::string> titles;
    ForEachMappedTopLevel(m_display, [&](Window window) { titles.push_back(TitleOf(m_display, window)); });
    return titles;
}

// Returns the lowest-stacked exact match, checking every 20 ms; 0 means none, since no X window
// has that id. With a 75 ms timeout, checks run at about 0, 20, 40 and 60 ms, and after the sleep
// to 80 the deadline has passed.
unsigned long XDisplay::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        Window found = 0;
        ForEachMappedTopLevel(m_display, [&](Window window) {
            if (!found && TitleOf(m_display, window) == title) found = window;
        });
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

// Matches a substring of each viewable title in stacking order and returns the whole title, not
// just the part asked for.
std::string XDisplay::WaitForTitleWith(const std::string& part, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        for (const std::string& title : Titles())
            if (title.find(part) != std::string::npos) return title;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return "";
}

// Width and height come from the window's own attributes, and the position from translating its
// origin into root coordinates, so a frame around it is left out. A window whose origin lies at
// (5,30) inside a frame placed at (100,200) reports x=105, y=230.
XDisplay::Rect XDisplay::Geometry(unsigned long window) {
    XWindowAttributes attributes{};  // all nought for a window that has gone
    XGetWindowAttributes(m_display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

// Takes red, green and blue from bits 16–23, 8–15 and 0–7 of the pixel value, so 0xFF8000 gives
// (255,128,0); a point off the screen makes XGetImage fail, and this throws.
XDisplay::Rgb XDisplay::Pixel(int x, int y) {
    XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
}

// Copies the first three bytes in memory of each pixel value, row by row, giving width*height*3
// bytes that are meant for comparing one snapshot with another, not for reading colours.
std::string XDisplay::Snapshot(int x, int y, int width, int height) {
    XImage* image =
        XGetImage(m_display, DefaultRootWindow(m_display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    std::string bytes;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            bytes.append(reinterpret_cast<const char*>(&pixel), 3);
        }
    XDestroyImage(image);
    return bytes;
}

// Row-major: the pixel at (column,row) is element row*width+column, so column 2 of row 1 in a
// 4-wide rectangle is element 6.
std::vector<XDisplay::Rgb> XDisplay::Pixels(int x, int y, int width, int height) {
    XImage* image =
        XGetImage(m_display, DefaultRootWindow(m_display), x, y, width, height, AllPlanes, ZPixmap);
    if (!image) throw std::runtime_error("XGetImage failed");
    std::vector<Rgb> pixels;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            pixels.push_back({int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)});
        }
    XDestroyImage(image);
    return pixels;
}

// Checks every 10 ms; an XGetImage failure throws out of the wait rather than counting as an
// unwanted pixel.
bool XDisplay::WaitForPixel(int x, int y, bool (*wanted)(const Rgb&), std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        if (wanted(Pixel(x, y))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// The ClientMessage follows ICCCM: type WM_PROTOCOLS, 32-bit data, the WM_DELETE_WINDOW atom in
// the first slot and a timestamp in the second.
void XDisplay::RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, XSendEvent delivers to the client that created the window; XSync
    // waits until the server has processed the request.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XDisplay::MoveTo(int x, int y) {
    // Screen -1 lets XTest use the current screen; the sync makes the move land before the caller
    // reads pixels or presses a button.
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XDisplay::Press(unsigned button) {
    XTestFakeButtonEvent(m_display, button, True, CurrentTime);
    XSync(m_display, False);
}

void XDisplay::Release(unsigned button) {
    XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    XSync(m_display, False);
}

void XDisplay::Click(int x, int y, unsigned button) {
    MoveTo(x, y);
    // Give the toolkit the time to see the pointer arrive, as a hand would.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Press(button);
    // A gap before the release too, so press and release arrive as separate moments.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Release(button);
}

// Gives gtest and other streams a readable Rgb in failure messages, such as (255,128,0).
std::ostream& operator<<(std::ostream& out, const XDisplay::Rgb& rgb) {
    return out << "(" << rgb.red << "," << rgb.green << "," << rgb.blue << ")";
}

// Selecting SubstructureNotify on the root makes the server copy to this connection the
// ClientMessages that clients send to the root with that mask. It must be called before the
// request is sent, and the sync makes the selection take effect before returning.
void XDisplay::WatchRootRequests() {
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    XSync(m_display, False);
}

bool XDisplay::WaitForIconifyRequest(unsigned long window, std::chrono::milliseconds timeout) {
    const Atom changeState = XInternAtom(m_display, "WM_CHANGE_STATE", False);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        XEvent event;
        // Takes queued ClientMessages one at a time without blocking and leaves other event types,
        // such as the notifications the root selection brings, in the queue; ClientMessages that
        // don't match are dropped for good.
        while (XCheckTypedEvent(m_display, ClientMessage, &event))
            if (event.xclient.window == window && event.xclient.message_type == changeState &&
                event.xclient.data.l[0] == IconicState)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
